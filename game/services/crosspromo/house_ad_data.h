// HouseAdData: a self-contained house-ad panel with its own catalogue at a
// fixed path on the maker's file server (the server is the setting
// Catalogue_Host; the path is always kCataloguePath). When the catalogue's
// first entry is switched on (value_android 1) the panel opens; pictures are
// downloaded, shown and clicked through by the panel's own controls. It opens
// with its animation for the first eleven shows, then simply appears
// (preference "HouseAdTottleCount").
//
// The catalogue is checked like HouseAdServerData's (catalogue.h): a bad
// document yields nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/services/crosspromo/ad_data.h"
#include "game/services/crosspromo/my_ad.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class HouseAdData : public engine::Behaviour {
public:
    static constexpr const char* kCataloguePath = "/Quillfen/chapter_CrossPromotion_new.json";
    // Setting: scheme and host of the maker's file server, e.g.
    // "https://files.example.com"; the catalogue is this + kCataloguePath.
    static std::string Catalogue_Host;

    std::vector<AdData> adData;
    MyAd ad;
    int currentAd = 0;  // mirrored in "houseAdCounter"
    bool isLoaded = false;
    engine::Ref<engine::SceneObject> AdImage;
    engine::Ref<engine::SceneObject> panel;

    void Processjson(std::string data);
    // The entry, or none when `id` is out of range.
    std::optional<AdData> GetAdData(int id) const;
    void DownloadImages(int countId);
    void ShowHouseAd();
    // Opens the store page of the catalogue's first app, whichever is shown.
    void ClickADBtn();

    void start() override;

    static void reflect(engine::TypeBuilder<HouseAdData>& t);
    static void registerStatics(engine::TypeRegistry& registry);
    static void RestoreDefaults();

private:
    engine::Routine DownloadCatalogue();
    engine::Routine Start_Downloading(AdData entry);
};

// The integer an integer text holds (blanks around it and a sign allowed);
// anything else (empty, a fraction, out of range) is 0.
int integerText(const std::string& text);

}  // namespace game
