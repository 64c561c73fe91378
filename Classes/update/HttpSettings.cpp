// The process-wide HTTP settings.
#include "HttpSettings.h"

HttpSettings& HttpSettings::shared()
{
    static HttpSettings settings;
    return settings;
}
