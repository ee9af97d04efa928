#pragma once
// One input record as a row of doubles, and the iterator that hands records out.

namespace MCCommon {

class Record {
 public:
  Record() = default;
  Record(const double* fields, int size) : fpFields(fields), fSize(size) {}
  const double* GetAll() const { return fpFields; }
  double operator[](int k) const { return fpFields[k]; }
  int Size() const { return fSize; }

 private:
  const double* fpFields = nullptr;
  int fSize = 0;
};

class RecordIterator {
 public:
  virtual ~RecordIterator() = default;
  virtual bool HasMore() = 0;
  // The next record, or null when there is none. Valid until the following call.
  virtual const Record* Next() = 0;
};

}  // namespace MCCommon
