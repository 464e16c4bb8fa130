#pragma once

#include "engine/base/math.h"

namespace Engine {

/// Anything with a colour whose alpha a fade may change, such as a picture on the screen.
class Colored {
public:
    virtual ~Colored() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

} // namespace Engine
