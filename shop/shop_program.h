#pragma once

#include <optional>
#include <vector>

#include "assets/decoration.h"
#include "platform/screen_flow.h"
#include "platform/services.h"
#include "record/practice/errand_cards.h"
#include "record/store/trip_recorder.h"
#include "record/trips/trip_log.h"
#include "shop/errand_on_trip.h"
#include "shop/shop_config.h"

namespace minaton {

// One shop: its screens, of which exactly one is open at a time.
class ShopProgram : public ScreenFlow {
public:
    // `log` hears what the pupil does on the trip; `school` is named at the register.
    // `practice` is what the teacher set for the pupil: an errand card, the register's coins.
    ShopProgram(const ShopConfig& shop, PlatformServices& services, TripLog& log,
                QString school = kSchoolName, const ShopPractice& practice = {});

    // Opens the start screen: the errand card when there is one.
    void Start();

private:
    ScreenWindow* BuildScreen(ScreenName target) override;

    const ShopConfig& shop_;
    PlatformServices& services_;
    TripLog& log_;
    const QString school_;
    const std::uint16_t offered_;
    std::optional<ErrandOnTrip> errand_;
};

// The pupil's practice in `shop` as the record on this computer keeps it: a card with an item
// the shop does not have is passed over.
ShopPractice PracticeOfPupil(const ShopConfig& shop, const QString& program,
                             const PupilOnTrip& pupil);

// Every form the shop may show with `practice`, so that the program starts at a scale where
// they all fit.
std::vector<FormTable> ShopForms(const ShopConfig& shop, const QString& school,
                                 const ShopPractice& practice);

// The whole life of a shop program, from main().
int RunShop(int argc, char** argv, const char* program, const ShopConfig& shop);

}  // namespace minaton
