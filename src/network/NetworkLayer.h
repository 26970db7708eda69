#pragma once

class CNetworkLayer;

// Installs the SMB network layer for the whole process: the network
// enumerator, the share readers, the volume figures of shares and the
// network access. Made once, on the first call; it is never destroyed, so
// that the process ends without waiting for its SMB thread. Returns the
// layer.
CNetworkLayer& InstallNetworkLayer();
