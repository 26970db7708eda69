/*
 * Turns an errno value into a short English phrase, giving codes that call for the same
 * explanation, such as EACCES and EPERM, one shared text.
 */
#include "network/NetworkFailure.h"

#include <cerrno>
#include <cstring>

std::string DescribeNetworkFailure(int nError) {
    switch (nError) {
    case EACCES:
    case EPERM:
        return "the server refused the login or the listing";
    case ENOENT:
    case ENODEV:
        return "no such share or folder";
    case ENOTDIR:
        return "not a folder";
    case EINVAL:
        // What the library reports when the server's name does not resolve.
        return "no server of that name";
    case ETIMEDOUT:
        return "no answer from the server";
    case ECONNREFUSED:
        return "no answer from the server (the connection was refused)";
    case ENETUNREACH:
    case EHOSTUNREACH:
        return "no answer from the server (the network cannot reach it)";
    default:
        // The text is copied into the returned string at once, since strerror may reuse its
        // buffer.
        return std::strerror(nError);
    }
}
