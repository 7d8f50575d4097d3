// The cross-promotion's tests: a local web server for catalogues and
// pictures, and catalogues written as tables of entries.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/local_web_server.h"
#include "game/services/crosspromo/house_ad_server_data.h"
#include "tests/game/services/services_fixture.h"
#include "support/test_data.h"

namespace covert_test {

// A small valid picture from the PNG suite.
inline std::string picture() { return readTestData("pngsuite/basn2c08.png"); }

struct Entry {
    std::string id;
    engine::Json value;  // "1", 1, "0", ...
};

class HouseAdFixture : public ServicesFixture {
protected:
    HouseAdFixture() : server(std::make_unique<engine::LocalWebServer>()) {}

    // Each case gets a server of its own, so routes and hit counts start over.
    void nextCase() override {
        ServicesFixture::nextCase();
        server = std::make_unique<engine::LocalWebServer>();
    }

    static engine::LocalWebServer::Response reply(std::string body, int status = 200,
                                                  std::string type = "application/json") {
        engine::LocalWebServer::Response r;
        r.status = status;
        r.body = std::move(body);
        r.contentType = std::move(type);
        return r;
    }

    // Each entry's picture is served at /<id>.png.
    std::string catalogue(const std::vector<Entry>& entries) {
        engine::Json doc = engine::Json::array();
        for (const Entry& e : entries) {
            doc.push_back({{"id", e.id},
                           {"name", "App " + e.id},
                           {"image_url", url("/" + e.id + ".png")},
                           {"value", e.value},
                           {"desc", "About " + e.id}});
            server->answer("/" + e.id + ".png", reply(picture(), 200, "image/png"));
        }
        return doc.dump();
    }

    std::string url(const std::string& path) const { return server->baseUrl() + path; }
    size_t pictureHits(const std::string& id) const { return server->hits("/" + id + ".png"); }

    // The singleton from its template, fetching the catalogue served at
    // /catalogue.json; runs until its first picture (if any) has arrived.
    game::HouseAdServerData& house(const std::string& document) {
        if (!world) start();
        server->answer("/catalogue.json", reply(document));
        game::HouseAdServerData::Catalogue_Link = url("/catalogue.json");
        game::HouseAdServerData* h = game::HouseAdServerData::Instance(*world);
        EXPECT_NE(h, nullptr);
        frames(6);
        return *h;
    }

    void install(const std::string& package) {
        std::string error;
        ASSERT_TRUE(platform().installs().add(package, error)) << error;
    }

    std::unique_ptr<engine::LocalWebServer> server;
};

}  // namespace covert_test
