#pragma once

// Every component type of the battle's entities.

#include "battle/components/animation_components.h"
#include "battle/components/army_components.h"
#include "battle/components/bullet_components.h"
#include "battle/components/comb_components.h"
#include "battle/components/combat_components.h"
#include "battle/components/motion_components.h"
