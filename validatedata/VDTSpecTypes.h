#pragma once

// Kinds of rule records.
struct VDTSpecTypes {
  enum AttribType {
    kStandAttribVar = 1,   // a standard rule reached through an analysis variable's rule reference
    kStandAttribData = 2,  // a standard rule of the dataset read by itself
    kCustAttrib = 3,       // a cross-variable (custom) rule
  };
};
