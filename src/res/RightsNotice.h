#pragma once

// The program's two-line rights notice, as the About boxes show it.
inline constexpr const char* RIGHTS_NOTICE_LINE1 = "Copyright (C) The Tormaven Developers";
inline constexpr const char* RIGHTS_NOTICE_LINE2 = "All rights reserved.";
