#pragma once
// "0.0.0.0": the address of an adapter that has none, and the binding that listens on every
// local address. An entry with this text is listed but never sent from.
namespace ombrix::platform {

inline constexpr const char* NoAddress = "0.0.0.0";

} // namespace ombrix::platform
