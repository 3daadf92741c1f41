// Recognition of BMP files by their signature.
#pragma once
#include <string>

#include "imagefiles/ImageDialogs.h"  // BMPFileExists
