#pragma once

#include <functional>

class CWalkProgress;

// Told by a reader of a saved scan, on its own thread, after each folder it
// has read: what it has read so far, counted as a calculation counts what
// it has listed (the folder read last is a node of the tree being built).
using ScanReadProgress = std::function<void(const CWalkProgress&)>;
