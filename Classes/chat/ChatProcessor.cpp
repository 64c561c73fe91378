// The chat processor's relay.
#include "ChatProcessor.h"

ChatProcessor* ChatProcessor::_singleton = nullptr;
