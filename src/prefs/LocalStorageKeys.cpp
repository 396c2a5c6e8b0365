#include "prefs/LocalStorageKeys.h"
