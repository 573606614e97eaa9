// Shared by the reader and writer (config.cpp) and the defaults (config_keys.cpp).
#pragma once

// The values the last CfgLoad left are no longer the ones in force: CfgSave writes every row
// until the next CfgLoad.
void CfgForgetLoadedValues();
