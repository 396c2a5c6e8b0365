/*
 * Ties the constant names used by the models to the literal JSON keys, with one nested struct for
 * each kind of document. The letter structs double as template arguments: LetterModel reads Id,
 * Sequence, Name, Description and ClipName from whichever struct it is given, so those constants
 * must keep the same names in both. Changing a literal here changes which key is read from the
 * documents.
 */
#pragma once

// The key names of the catalogue documents.
struct Schema {
    struct ReadAlphabets {
        static constexpr const char* Id = "id";
        static constexpr const char* Sequence = "sq";
        static constexpr const char* Name = "nm";
        static constexpr const char* Description = "ds";
        static constexpr const char* ClipName = "clipName";
        // Normally holds a list of records, which are read through the Word keys below.
        static constexpr const char* ArrayWord = "arrayWord";
        // Words spell their name key "name", while the letter around them uses "nm".
        struct Word {
            static constexpr const char* Id = "id";
            static constexpr const char* Name = "name";
            static constexpr const char* ClipName = "clipName";
            static constexpr const char* ImageUrl = "imageUrl";
            static constexpr const char* ClipUrl = "clipUrl";
            static constexpr const char* IsLoad = "isLoad";
        };
    };
    // Has no sequence key, in line with a catalogue that keeps document order.
    struct SpellAlphabets {
        static constexpr const char* Id = "id";
        static constexpr const char* CharClipName = "charClipName";
        static constexpr const char* WordName = "wordName";
        static constexpr const char* WordClipName = "wordClipName";
        static constexpr const char* WordImageUrl = "wordImageUrl";
        static constexpr const char* WordClipUrl = "wordClipUrl";
        // Must hold a JSON boolean; the text "true" is refused with a cast error.
        static constexpr const char* IsLoadByUrl = "isLoadByUrl";
    };
    struct WriteAlphabets {
        static constexpr const char* Id = "id";
        static constexpr const char* Sequence = "sq";
        static constexpr const char* Name = "nm";
        static constexpr const char* Description = "ds";
        static constexpr const char* ClipName = "clipName";
        // The tracing dots: a list of strokes, each a list of [x, y] in letter units.
        static constexpr const char* Strokes = "strokes";
        // Same shape as the strokes above and read by the same function.
        static constexpr const char* SmallStrokes = "smallStrokes";
    };
    struct Categories {
        static constexpr const char* Id = "id";
        static constexpr const char* Sequence = "sq";
        static constexpr const char* Name = "nm";
        static constexpr const char* Description = "ds";
        static constexpr const char* TextureName = "tn";
        static constexpr const char* Cost = "cost";
        // Read as text, unlike the cost, which is parsed as an integer.
        static constexpr const char* Quantity = "qt";
        static constexpr const char* Url = "url";
        static constexpr const char* Type = "type";
    };
};
