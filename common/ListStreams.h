#pragma once
// Lists streamed in both directions with one call: writing stores the count (32-bit) and the items in
// order; reading replaces the list with what is stored. A stored count that the stream cannot hold (a
// damaged document) fails the stream and leaves the list empty.
#include "host/base/K2Vector.h"
#include "host/base/PMPoint.h"
#include "host/base/WideString.h"

class IPMStream;

void ReadWriteWideStringList(IPMStream* stream, K2Vector<WideString>* list);
void ReadWriteValueList(IPMStream* stream, K2Vector<PMReal>* list);
void ReadWritePointList(IPMStream* stream, K2Vector<PMPoint>* list);
