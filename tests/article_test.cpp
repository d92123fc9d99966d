// Articles: placing them, the hit sequence shared by bullets and blasts, the flight
// of a wreck and drawing.
#include <math.h>

#include <gtest/gtest.h>

#include "objects/article.h"
#include "objects/sound.h"
#include "platform/headless/headless_gfx.h"
#include "render/device.h"
#include "tests/support/world_fixture.h"

namespace {

// Checks the article table from placing a record to drawing it, through the table itself and
// through recorded sounds and draw calls. One hit point value carries a record's whole state:
// above zero it stands, at ARTICLE_WRECK_HP it is a flying wreck, and at zero it is free for the
// next spawn. Spawning rolls the flight in advance, a hit that uses up the hit points turns the
// article into a wreck, and updates then move it until the record is free. The tests therefore
// spawn first, then hit, then update or draw.
enum { CAN = 0, COMPUTER = 1, CHAIR = 7 };

class Articles : public WorldFixture {
protected:
    void TearDown() override
    {
        // The kind table is global and outlives the fixture. Without this reset, the 200 hit
        // points one test writes would stay, and the add-on kind would no longer start without hit
        // points in a later test.
        article_kinds[ARTICLE_KIND_ADDON].size = 0;
        article_kinds[ARTICLE_KIND_ADDON].hp = 0;
        article_kinds[ARTICLE_KIND_ADDON].fly_up = 0;
        WorldFixture::TearDown();
    }
};

TEST_F(Articles, ADroppedArticleRestsOnTheFaceBelowRaisedByItsSize)
{
    load_map({floor_box()});
    struct Case {
        float x, y;
        int kind, drop;
        float expected_y;
    };
    const Case cases[] = {
        {0, 3, CAN, 1, 0.10f},       // 3 units down, plus 10 x 0.01
        {0, 3, CHAIR, 1, 0.56f},
        {0, 3, CAN, 0, 3},           // not dropped
        {30, 3, CAN, 1, 3},          // nothing below within 100 units
    };
    for (const Case& c : cases) {
        // Emptying the table makes each spawn land in record 0, which the checks below read.
        article_clear();
        ASSERT_EQ(article_spawn(c.x, c.y, 2, 0.5f, c.kind, c.drop), 0);
        const Article& article = articles[0];
        EXPECT_NEAR(article.y, c.expected_y, 1e-5f) << c.kind << " " << c.drop << " " << c.x;
        EXPECT_FLOAT_EQ(article.x, c.x);
        EXPECT_FLOAT_EQ(article.z, 2);
        EXPECT_EQ(article.tilt, 0);
        EXPECT_EQ(article.heading, 0.5f);
        EXPECT_EQ(article.hp, article_kinds[c.kind].hp);
    }
}

TEST_F(Articles, TheFlightIsRolledWhenTheArticleIsPlaced)
{
    // Spawning takes the lowest free record, so the loop fills the table in order and also samples
    // the random flight once per record.
    for (int i = 0; i < ARTICLE_COUNT; i++) {
        ASSERT_EQ(article_spawn(0, 0, 0, 0, CAN, 0), i);
        const Article& article = articles[i];
        EXPECT_GE(article.tilt_spin, -20);
        EXPECT_LE(article.tilt_spin, 20);
        EXPECT_GE(article.heading_spin, -10);
        EXPECT_LE(article.heading_spin, 10);
        EXPECT_GE(article.fly_x, -3);
        EXPECT_LE(article.fly_x, 3);
        EXPECT_GE(article.fly_z, -3);
        EXPECT_LE(article.fly_z, 3);
        EXPECT_GE(article.fly_y, 10);
        EXPECT_LE(article.fly_y, 12);
    }
    // A full table refuses the next one and leaves the others.
    EXPECT_EQ(article_spawn(5, 5, 5, 0, COMPUTER, 0), -1);
    EXPECT_EQ(articles[ARTICLE_COUNT - 1].kind, CAN);
    // Destroying an article does not roll again.
    const Article before = articles[3];
    // A loss of 10 is more than the can's 6 hit points, so this makes a wreck, which flies with
    // the values rolled at placing.
    article_hit(3, -10, 90, 95);
    EXPECT_EQ(articles[3].fly_x, before.fly_x);
    EXPECT_EQ(articles[3].fly_y, before.fly_y);
    EXPECT_EQ(articles[3].tilt_spin, before.tilt_spin);
}

TEST_F(Articles, AKindOutsideTheTableIsNotPlaced)
{
    for (int kind : {-1, (int)ARTICLE_KIND_COUNT, 200})
        EXPECT_EQ(article_spawn(0, 0, 0, 0, kind, 0), -1) << kind;
    // The refused spawns left the first record free.
    EXPECT_EQ(articles[0].hp, 0);
}

TEST_F(Articles, AnAddOnKindWithoutHitPointsMakesAFreeRecordAndTooManyAreKeptAt127)
{
    // The spawn still returns the index it wrote, so a result of 0 or more does not prove that an
    // article stands there.
    EXPECT_EQ(article_spawn(0, 0, 0, 0, ARTICLE_KIND_ADDON, 0), 0);
    EXPECT_EQ(articles[0].hp, 0);  // free: the next article takes the record
    EXPECT_EQ(article_standing(0), nullptr);
    EXPECT_EQ(article_spawn(0, 0, 0, 0, CAN, 0), 0);

    article_kinds[ARTICLE_KIND_ADDON].hp = 200;  // as an extra object file may say
    ASSERT_EQ(article_spawn(0, 0, 0, 0, ARTICLE_KIND_ADDON, 0), 1);
    // 127 is the most a signed byte holds; 200 stored in one would read as -56, which is no
    // standing article.
    EXPECT_EQ(articles[1].hp, 127);
}

TEST_F(Articles, AHitTakesItsLossAndPlaysTheKindsSoundLouderWhenItDestroys)
{
    record_sounds(SOUND_PROBE_PATH);
    struct Case {
        int kind, loss;
        int hp_after, destroyed, volume;
    };
    // The can starts with 6 hit points, the computer with 60 and the chair with 50. The -250 row
    // is the one that would expose a wrap: 60 - 250 = -190 would become 66 in a signed byte, and
    // the computer would survive. A loss of 0 still counts as a hit and plays the sound.
    const Case cases[] = {
        {CAN, -9, ARTICLE_WRECK_HP, 1, 95},       // 6 - 9: a bullet of power 36
        {CAN, -6, ARTICLE_WRECK_HP, 1, 95},       // exactly 0 destroys
        {CAN, -5, 1, 0, 90},
        {COMPUTER, -9, 51, 0, 90},
        {CAN, -300, ARTICLE_WRECK_HP, 1, 95},     // a blast next to it: no wrap in a byte
        {COMPUTER, -250, ARTICLE_WRECK_HP, 1, 95},
        {CHAIR, 0, 50, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.loss);
        article_clear();
        ASSERT_EQ(article_spawn(0, 0, 0, 0, c.kind, 0), 0);
        // The sound log keeps growing from case to case, so each case compares with the length
        // before its own hit.
        size_t before = sounds_played().size();
        // The last two arguments are the volumes: 90 if the article survives, 95 if this hit
        // destroys it.
        EXPECT_EQ(article_hit(0, c.loss, 90, 95), c.destroyed);
        EXPECT_EQ(articles[0].hp, c.hp_after);
        std::vector<ProbeCall> played = sounds_played();
        ASSERT_EQ(played.size(), before + 1);
        EXPECT_EQ(played.back().slot, article_kinds[c.kind].sound);
        EXPECT_EQ(played.back().volume, c.volume);
    }
}

TEST_F(Articles, WrecksFreeRecordsAndBadKindsAreNeverHit)
{
    record_sounds(SOUND_PROBE_PATH);
    article_spawn(0, 0, 0, 0, CAN, 0);
    article_spawn(0, 0, 0, 0, CAN, 0);
    article_spawn(0, 0, 0, 0, CAN, 0);
    article_hit(0, -10, 90, 95);                  // a wreck
    articles[2].kind = ARTICLE_KIND_COUNT + 3;    // a record gone bad
    // In order: the wreck, the bad kind, a record never filled, and an index just outside each end
    // of the table.
    for (int index : {0, 2, 3, -1, (int)ARTICLE_COUNT}) {
        EXPECT_EQ(article_standing(index), nullptr) << index;
        EXPECT_EQ(article_hit(index, -10, 90, 95), 0) << index;
    }
    EXPECT_EQ(articles[0].hp, ARTICLE_WRECK_HP);
    EXPECT_EQ(articles[2].hp, 6);
    // The one sound comes from the hit that made the wreck; the refused hits add none.
    EXPECT_EQ(sounds_played().size(), 1u);
    EXPECT_EQ(article_standing(1), &article_kinds[CAN]);
}

TEST_F(Articles, AWreckTumblesAndFallsBackFor25FramesThenItsRecordIsFree)
{
    load_map({floor_box()});
    ASSERT_EQ(article_spawn(1, 0.5f, 2, 0.3f, COMPUTER, 0), 0);
    const Article start = articles[0];
    article_update();
    EXPECT_EQ(articles[0].x, start.x);  // standing articles do not move
    article_hit(0, -100, 90, 95);
    // A reference, so it follows the record through the updates, while start keeps the values from
    // placing.
    const Article& wreck = articles[0];
    float y = start.y;
    for (int frame = 0; frame < 25; frame++) {
        // Each frame moves by the current speed and then lowers it by 1, so the first frame uses
        // the full rolled value. A start of 10 climbs 10 + 9 + ... + 1 = 55 hundredths, and after
        // 25 frames ends 50 hundredths below where it began.
        int fly_y = start.fly_y - frame;
        article_update();
        y += fly_y * 0.01f;
        ASSERT_NEAR(wreck.y, y, 1e-4f) << frame;  // through the floor, too
    }
    EXPECT_EQ(wreck.hp, 0);
    EXPECT_NEAR(wreck.x, start.x + 25 * start.fly_x * 0.01f, 1e-4f);
    EXPECT_NEAR(wreck.z, start.z + 25 * start.fly_z * 0.01f, 1e-4f);
    // Spins are whole degrees per frame and the angles are radians. The sum is not wrapped to one
    // turn: a spin of 20 ends at 500 degrees.
    EXPECT_NEAR(wreck.tilt, 25 * start.tilt_spin * 0.017453289f, 1e-4f);
    EXPECT_NEAR(wreck.heading, 0.3f + 25 * start.heading_spin * 0.017453289f, 1e-4f);
    EXPECT_EQ(wreck.fly_y, start.fly_y - 25);
    // Free: neither updated nor hit, and taken by the next article.
    article_update();
    EXPECT_EQ(wreck.hp, 0);
    EXPECT_EQ(article_spawn(0, 0, 0, 0, CAN, 0), 0);
}

TEST_F(Articles, StandingArticlesAndWrecksAreDrawnWithTheirKindsModelAtHalfSize)
{
    const ArticleKind& can = article_kinds[CAN];
    const ArticleKind& chair = article_kinds[CHAIR];
    start_drawing({can.texture, chair.texture}, {can.model, chair.model});
    article_spawn(1, 2, 3, 0.4f, CAN, 0);
    article_spawn(-1, 0, 0, 0, CHAIR, 0);
    article_spawn(5, 0, 0, 0, CAN, 0);
    article_spawn(6, 0, 0, 0, CAN, 0);
    // The wreck state and tilt are set by hand, which gives a known angle without a hit or a
    // random spin.
    articles[1].hp = ARTICLE_WRECK_HP;
    articles[1].tilt = 0.7f;
    articles[2].hp = 0;           // gone
    articles[3].kind = -2;        // gone bad
    article_draw();

    // Stops the test here if the count is wrong, since the checks below index both draws.
    ASSERT_EQ(headless_draw_count, 2);
    expect_model_drawn(headless_draws[0], can.texture, can.model);
    expect_model_drawn(headless_draws[1], chair.texture, chair.model);
    Vec3 centre = drawn_point(headless_draws[0], 0, 0, 0);
    // The drawn image of one model unit along +z, less the centre, shows heading and scale
    // together: its length is 0.5, the half size.
    Vec3 front = vec3_sub(drawn_point(headless_draws[0], 0, 0, 1), centre);
    EXPECT_NEAR(centre.x, 1, 1e-5f);
    EXPECT_NEAR(centre.y, 2, 1e-5f);
    EXPECT_NEAR(centre.z, 3, 1e-5f);
    EXPECT_NEAR(front.x, 0.5f * sinf(0.4f), 1e-5f);
    EXPECT_NEAR(front.z, 0.5f * cosf(0.4f), 1e-5f);
    // The wreck's tilt tips its front up or down.
    Vec3 wreck_front = vec3_sub(drawn_point(headless_draws[1], 0, 0, 1), drawn_point(headless_draws[1], 0, 0, 0));
    // With heading 0, only the tilt lifts the front, by 0.5 x sin 0.7, about 0.32. The absolute
    // value leaves the direction open.
    EXPECT_NEAR(fabsf(wreck_front.y), 0.5f * sinf(0.7f), 1e-5f);
}

}  // namespace
