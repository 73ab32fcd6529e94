#pragma once

#include <functional>
#include <optional>

#include "core/model/organization.h"

namespace quellix {

class LocalStorageService;
class ProviderContainer;

// A settings page's change to the organisation: it sets only the fields the page edits. Pages
// apply it to the organisation as stored at the moment of saving, never to the copy they opened
// with, so a save never undoes what another page (or a restore) stored meanwhile.
using OrganizationPatch = std::function<void(Organization&)>;

// The stored organisation with the patch applied, saved through `updateOrganizationProvider`
// (which also refreshes the organisation's readers and starts the server row's update). None,
// and nothing saved, when there is no organisation.
std::optional<Organization> updateOrganizationFields(ProviderContainer& container, const OrganizationPatch& patch);

// The same without the server row: read, patched and put in one write transaction of the open
// database. None when there is no organisation.
std::optional<Organization> saveOrganizationFields(LocalStorageService& storage, const OrganizationPatch& patch);

}  // namespace quellix
