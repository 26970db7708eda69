#pragma once

// How many more file descriptors this process can open now: its soft
// RLIMIT_NOFILE less the descriptors already open (never below 0).
int CountSpareDescriptors();
