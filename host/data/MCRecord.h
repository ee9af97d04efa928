#pragma once
// One input record as a row of doubles, and the iterator that hands records out.

namespace MCCommon {

class Record {
 public:
  // Fills the fields of a record handed out unfilled; called at most once per hand-out.
  class Filler {
   public:
    virtual void FillRecord() = 0;

   protected:
    ~Filler() = default;
  };

  Record() = default;
  Record(const double* fields, int size, Filler* filler = nullptr) : fpFields(fields), fSize(size), fpFiller(filler) {}
  const double* GetAll() const {
    if (fUnfilled) Fill();
    return fpFields;
  }
  double operator[](int k) const { return GetAll()[k]; }
  int Size() const { return fSize; }
  // The fields are filled when first read: a pass that only counts cases never pays for them.
  void MarkUnfilled() { fUnfilled = fpFiller != nullptr; }

 private:
  void Fill() const {
    fUnfilled = false;
    fpFiller->FillRecord();
  }

  const double* fpFields = nullptr;
  int fSize = 0;
  Filler* fpFiller = nullptr;
  mutable bool fUnfilled = false;
};

class RecordIterator {
 public:
  virtual ~RecordIterator() = default;
  virtual bool HasMore() = 0;
  // The next record, or null when there is none. Valid until the following call.
  virtual const Record* Next() = 0;
};

}  // namespace MCCommon
