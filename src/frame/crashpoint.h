#pragma once

// Fault points for the crash tests, which prove that a kill inside a write leaves all of it or nothing.
// crashpoint::reach("name") kills this process with SIGKILL at once when the environment variable QX_CRASH_AT,
// read once from the process's own environment, is exactly "name"; otherwise it does nothing. No setting, request
// or file of the program arms a point, and the set-group-id program starts without the variable.
namespace crashpoint {

void reach(const char* point);

}  // namespace crashpoint
