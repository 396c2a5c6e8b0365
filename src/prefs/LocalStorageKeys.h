#pragma once

// Holds no keys: the keys in use are the constants of their owners.
class LocalStorageKeys {};
