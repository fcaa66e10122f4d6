// sdk: stand-ins for the phone SDKs the game and its services library talk to
// (analytics, attribution, social).  Nothing leaves the machine: each stand-in keeps
// what it received in memory and appends it as JSON lines to a file in the data
// folder (Journal::SetFolder).  Needs: engine (log, runtime clock), nlohmann-json.
#pragma once

#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/Journal.h"
#include "platform/sdk/Social.h"
