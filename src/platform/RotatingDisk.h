#pragma once

#include <string>

// Whether the folder at strPath lies on a physical rotating disk, where
// seeks dominate and folders are best listed one at a time. A virtual disk
// (virtio, Xen, VMware, Hyper-V, one whose model says it is virtual) is
// none, whatever its rotational flag says, and so is a loop or
// device-mapper device over one; a device that sysfs does not describe
// counts as none either.
bool IsOnPhysicalRotatingDisk(const std::string& strPath);

// The same for the block device nMajor:nMinor, as the sysfs tree at
// strSysRoot ("/sys", or a fake one for tests) describes it.
bool IsPhysicalRotatingDevice(const std::string& strSysRoot, unsigned nMajor, unsigned nMinor);
