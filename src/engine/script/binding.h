#pragma once

// Everything that a binding file needs: modules, classes, conversions, callbacks, events and collections.

#include "engine/script/calls.h"
#include "engine/script/collections.h"
#include "engine/script/enums.h"
#include "engine/script/events.h"
#include "engine/script/forwarders.h"
#include "engine/script/lua_state.h"
#include "engine/script/module.h"
#include "engine/script/stack.h"
#include "engine/script/type_objects.h"
