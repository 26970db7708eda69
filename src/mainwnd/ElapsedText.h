#pragma once

#include <string>

// How long a calculation took, as a user reads it: under a second in
// hundredths ("0.04 s"), under a minute in tenths ("12.3 s"), then in
// minutes and whole seconds ("2 min 05 s"), from an hour in hours too
// ("1 h 02 min 05 s"); in the resource set's words.
std::string ElapsedText(double dSeconds);
