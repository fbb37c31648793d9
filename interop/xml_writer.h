// The XML writer of the interop types; the interface itself is the
// runtime's, since the call frame bridges the front end's writer to it.
#pragma once

#include "runtime/xml_writer.h"
