#pragma once

namespace MCFeature {

// Thrown by the component's stream readers when a record does not read back; carries nothing,
// the reader has written its message already. Caught inside the component and turned into a
// status, never seen by the caller.
class IOException {};

}  // namespace MCFeature
