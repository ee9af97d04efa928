#pragma once

// Asked during the passes whether the caller wants to stop. Not owned by the component.
class CancelStatusCheck {
 public:
  virtual ~CancelStatusCheck() = default;
  virtual bool IsCancelRequested() = 0;
};
