#pragma once
// The program's four pictures, loaded from the bundle's Resources folder on
// first use and kept; a load that fails is tried again on the next use.
#include "platform/framework/Picture.h"

fw::Picture ADog();
fw::Picture FileNew32x32();
fw::Picture IconeArret32x32();
fw::Picture Icon128();
