#pragma once
// The text of a network search that could not run, from the discovery
// library's code: "<heading> [code] - <reason>". A code from
// SONVIRA_SYSTEM_ERROR_BASE up is the system's errno: the program's text
// names the system's own description of it. Any other code has the
// library's text (string 65536 + code), or the text of a code without one.
#include <functional>
#include <string>

// "The network search could not run on this computer: %1."
inline constexpr int kSearchCouldNotRunText = 8816;

std::string SearchFailureText(int status, const std::function<std::string(int)>& text);
