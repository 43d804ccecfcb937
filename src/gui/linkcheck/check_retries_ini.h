#pragma once
// The link-check INI settings; see link_check_ini.h.
#include "gui/linkcheck/link_check_ini.h"
