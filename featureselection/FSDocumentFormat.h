#pragma once
// Fixed names of the document form of the saved state.

namespace fs_document {
inline constexpr const char* kRootName = "MCXMLRoot";
inline constexpr const char* kSystemId = "savexml.dtd";
inline constexpr const char* kCopyright = "Copyright (c) the validatedata authors";
inline constexpr const char* kObject = "Obj";
inline constexpr const char* kMissing = "Missing";
// Lines are read into a buffer of this many characters, terminator included.
inline constexpr int kLineBuffer = 256;
// The shortest field line, '<Int value="0"/>' and its newline.
inline constexpr int kShortestFieldLine = 17;
}  // namespace fs_document
