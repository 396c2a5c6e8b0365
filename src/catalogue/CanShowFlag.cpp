/*
 * Maps an optional item id to a stored boolean; reading can itself write, because a missing key is
 * filled with true before it is read back.
 */
#include "catalogue/CanShowFlag.h"

#include "platform/engine/Errors.h"
#include "prefs/LocalStorage.h"

bool CanShowFlag::Read(const std::optional<std::string>& id) {
    if (!id) return true;
    LocalStorage& store = LocalStorage::Instance();
    if (!store.HasKey(*id)) store.SetBool(*id, true);
    return store.GetBool(*id);
}

void CanShowFlag::Write(const std::optional<std::string>& id, bool value) {
    if (!id) throw engine::ArgumentNullError("Id");
    LocalStorage::Instance().SetBool(*id, value);
}
