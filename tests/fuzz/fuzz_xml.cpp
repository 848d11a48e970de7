// Fuzz target: XML documents parsed, written and parsed again.

#include "harness.h"
#include "xml_round_trip.h"

VELLORAN_FUZZ_TARGET(xml) {
    XmlRoundTrip(data, size);
    return 0;
}
