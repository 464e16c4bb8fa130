/*
 * Keeps the one shared pointer to the running battle's view; the pointer does not own it, so its
 * installer must clear it in time.
 */
#include "battle/battle_view.h"

namespace pell::ruk {
namespace {

const IBattleView* current = nullptr;

} // namespace

const IBattleView& IBattleView::Current() {
    if (!current) throw Engine::NullReferenceError("No battle is running.");
    return *current;
}

bool IBattleView::HasCurrent() {
    return current != nullptr;
}

void IBattleView::SetCurrent(const IBattleView* view) {
    current = view;
}

} // namespace pell::ruk
