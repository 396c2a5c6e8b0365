/*
 * Binds the AdsSdk factory to the house implementation, the built-in choice.
 */
#include "platform/services/AdsSdk.h"

#include "platform/services/HouseAdsSdk.h"

namespace services {

std::unique_ptr<AdsSdk> AdsSdk::Create() { return std::make_unique<HouseAdsSdk>(); }

}  // namespace services
