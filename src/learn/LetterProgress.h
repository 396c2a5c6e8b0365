#pragma once

// Stars and opening of the tracing letters, kept in the level tables: one world per letter set,
// one level per letter (level = index + 1, easy difficulty). A letter opens when the one before
// it has at least one star; the first is always open. The capital letters' can-show flags
// follow their opening.
class LetterProgress {
public:
    static constexpr int WORLD_CAPITALS = 8;
    static constexpr int WORLD_SMALL = 9;
    static constexpr int DIFFICULTY = 1;

    static int WorldOf(bool capitals) { return capitals ? WORLD_CAPITALS : WORLD_SMALL; }
    // Adds the level rows of a world that has fewer than `letters`; nothing that exists changes.
    static void EnsureLevels(int world, int letters);
    // Stars earned by letter `index` (0 when none).
    static int Stars(int world, int index);
    // Records a round's stars: they only ever rise; one star or more opens the next letter.
    static void Record(int world, int index, int stars, int letters);
    static bool IsOpen(int world, int index);
    // Sets each capital letter's can-show flag to whether it is open.
    static void SyncCanShowFlags();
};
