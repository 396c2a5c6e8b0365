#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/BaseModel.h"
#include "catalogue/LetterModel.h"
#include "catalogue/Schema.h"

// A letter of the read catalogue with the words that illustrate it.
class ReadAlphabet : public LetterModel<Schema::ReadAlphabets> {
public:
    // A word of a letter, a model on its record inside the letter's "arrayWord" list.
    class Word : public BaseModel {
    public:
        explicit Word(JsonRecordPtr record);
        std::optional<std::string> Id() const;
        std::optional<std::string> WordName() const;
        std::optional<std::string> WordClipName() const;
        std::optional<std::string> ImageUrl() const;
        std::optional<std::string> ClipUrl() const;
        bool IsCanShow() const;
        void IsCanShow(bool value);
    };
    using WordPtr = std::shared_ptr<Word>;

    explicit ReadAlphabet(JsonRecordPtr record);

    // Null while the key holds the word list, its normal content.
    std::optional<std::string> ArrayWord() const;
    // Built on first read and kept; InvalidCastError when the list holds something other
    // than records and nulls (and the next read tries again).
    const std::vector<WordPtr>& Words();

    std::vector<WordPtr> GetListWordsCanShow();

private:
    std::optional<std::vector<WordPtr>> _Words;
};
