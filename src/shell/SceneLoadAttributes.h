/*
 * Keeps the spelling of a scene attribute key in one place.
 */
#pragma once
#include <string>

// Keys of SceneManager::SceneAttributes.
class SceneLoadAttributes {
public:
    static inline const std::string MOVIE_TYPE = "MovieType";
};
