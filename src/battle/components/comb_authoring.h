#pragma once

#include "battle/components/fence_authoring.h"

/// A comb: it sits on the "CombEntity" child of a comb object, whose parent carries the `Comb`. Its entity gets the
/// hit points, weapon and energy of the comb's settings; the comb learns its entity and its army.
class CombAuthoring : public CombPropAuthoring, public Engine::EntityAuthoring {
public:
    static void Describe(Engine::Description<CombAuthoring> authoring);

    void Convert(Engine::Entity entity, Engine::Conversion& conversion) override;

    /// An enhanced M60 hits a fifth harder; any other enhanced weapon cools a fifth faster.
    bool isEnhanced = false;
};
