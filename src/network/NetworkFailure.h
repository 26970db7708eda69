#pragma once

#include <string>

// Why a network path could not be reached, for a person to read: the errno
// of a failed call of the network layer ("the server refused the login or
// the listing", "no such share or folder", "no answer from the server"...).
std::string DescribeNetworkFailure(int nError);
