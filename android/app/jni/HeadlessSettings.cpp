// The host's settings of the loaded copy's update and archive layers.
#include "HeadlessSettings.h"

#include "HttpSettings.h"
#include "TQZip.h"

extern "C" {
void qel_headless_set_ca_bundle(const char* path) { HttpSettings::shared().caBundle = path ? path : ""; }

void qel_headless_set_expansion_file(const char* path) { TQEngine::TQZip::setExpansionFile(path ? path : ""); }
}
