#pragma once
// The four archives that persistent classes describe their fields to, once, in a template
// Transfer(self, archive): FSBinaryWriter and FSDocumentWriter (self is const) write,
// FSBinaryReader and FSDocumentReader read. Each archive offers Begin/End of a record, Int,
// Double, Bool, Count, Filler and Check.
#include <cstdint>
#include <utility>
#include <vector>

#include "featureselection/FSBinaryReader.h"
#include "featureselection/FSBinaryWriter.h"
#include "featureselection/FSDocumentReader.h"
#include "featureselection/FSDocumentWriter.h"

namespace fs_internal {

// A vector as its count and its entries. Reading never reserves ahead of what was read: a count
// is only a promise, checked against the bytes left where the stream can tell.
template <class Archive, class Vector, class EntryFn>
void TransferEntries(Archive& archive, Vector& entries, int fieldsPerEntry, EntryFn&& transferEntry) {
  int32_t count = archive.Count(static_cast<int32_t>(entries.size()), fieldsPerEntry);
  if constexpr (Archive::kReading) {
    entries.clear();
    for (int32_t k = 0; k < count; ++k) {
      typename Vector::value_type entry{};
      transferEntry(entry);
      entries.push_back(std::move(entry));
    }
  } else {
    for (auto& entry : entries) {
      transferEntry(entry);
    }
  }
}

template <class Entries, class KeyFn>
bool AscendingKeys(const Entries& entries, KeyFn&& key) {
  for (std::size_t k = 1; k < entries.size(); ++k) {
    if (!(key(entries[k - 1]) < key(entries[k]))) {
      return false;
    }
  }
  return true;
}

// The entries of a HashedEntries store, in ascending order of key; a restore checks that the
// keys ascend and drops the index built for the entries it replaced.
template <class Archive, class Store, class EntryFn>
void TransferSortedEntries(Archive& archive, const Store& store, int fieldsPerEntry, EntryFn&& transferEntry) {
  auto& entries = store.Storage();
  TransferEntries(archive, entries, fieldsPerEntry, transferEntry);
  archive.Check(AscendingKeys(entries, &Store::Key));
  store.Reset();
}

}  // namespace fs_internal

// Instantiates Class::Transfer for the four archives in the class's own source file.
#define FS_INSTANTIATE_TRANSFER(Class)                                                           \
  template void Class::Transfer<const Class, FSBinaryWriter>(const Class&, FSBinaryWriter&);     \
  template void Class::Transfer<Class, FSBinaryReader>(Class&, FSBinaryReader&);                 \
  template void Class::Transfer<const Class, FSDocumentWriter>(const Class&, FSDocumentWriter&); \
  template void Class::Transfer<Class, FSDocumentReader>(Class&, FSDocumentReader&);

// Defines a class's four persistence members (binary and document, save and restore) on top of
// its Transfer template.
#define FS_DEFINE_PERSISTENCE(Class)                                     \
  int64_t Class::SaveBinary(FSBinaryWriter& out) const {                 \
    int64_t start = out.Bytes();                                         \
    Transfer(*this, out);                                                \
    return out.Bytes() - start;                                          \
  }                                                                      \
  void Class::RestoreBinary(FSBinaryReader& in) { Transfer(*this, in); } \
  int64_t Class::SaveDocument(FSDocumentWriter& out) const {             \
    int64_t start = out.Bytes();                                         \
    Transfer(*this, out);                                                \
    return out.Bytes() - start;                                          \
  }                                                                      \
  void Class::RestoreDocument(FSDocumentReader& in) { Transfer(*this, in); }
