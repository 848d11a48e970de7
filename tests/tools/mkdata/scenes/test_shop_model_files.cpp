#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/rot_trans_scheme.h"
#include "engine/world/hit_tree.h"
#include "engine/world/material.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"
#include "shop_files_fixture.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/mannequin.h"

namespace shop_files_test {
namespace {

namespace fs = std::filesystem;

// The files the shop clones its first clump from hold one model each (the
// saucer's file also holds its broken model: the chopper game's tests).
TEST_F(ShopFilesTest, TheSmallModelFilesHoldOneCollidingModelEach) {
    for (const char* name : {"Misc/Models/obj_misc_ufo.rws", "Misc/Models/obj_misc_foodtray.rws",
                             "Misc/Models/obj_misc_takeoutbag.rws", "Girls/Models/obj_girl_mop.rws",
                             "Misc/Models/obj_part_crumb.rws", "Misc/Models/obj_part_broken.rws",
                             "Misc/Models/obj_part_steam.rws", "Food/Models/obj_food_cook.rws"}) {
        RWSfile* file = RWSfile::Load(name, 0);
        ASSERT_NE(file, nullptr) << name;
        ASSERT_EQ(file->clumps.size(), 1u) << name;
        EXPECT_EQ(CollectClumpAtomics(file->clumps[0]).size(), 1u) << name;
        file->Release();
    }
}

// A product finds its model by the clump's frame name.
TEST_F(ShopFilesTest, EveryProductModelNameHasItsClump) {
    RWSfile* products = RWSfile::Load("Food/Models/obj_food_products.rws", 0);
    ASSERT_NE(products, nullptr);
    size_t models = 0;
    for (int id = 0; id < kMkdataProductCount; ++id)
        for (int which = 0; which < 3; ++which) {
            const std::string name = Mkdata_ProductModel(id, which);
            if (name.empty()) continue;
            ++models;
            EXPECT_STREQ(GetClumpName(products->FindClump(name.c_str())), name.c_str());
        }
    EXPECT_EQ(products->clumps.size(), models);
    EXPECT_EQ(Mkdata_ProductModel(36, 1), "");  // second models from 37 on
    products->Release();
}

// Every customer type's model is the figure: its skeleton carries the bones
// the characters read, it stands about 66 units tall, its animations have
// their lengths, the walk's planted foot slides 25.4 each half second, and
// the companion XML gives it expressions.
TEST_F(ShopFilesTest, EveryCustomerIsTheAnimatedFigure) {
    RWSfile* customers = RWSfile::Load(kMkdataCustomersFile, 0);
    ASSERT_NE(customers, nullptr);
    for (int type = 1; type < kMkdataCustomerCount; ++type) {
        const std::string model = Mkdata_CustomerModel(type);
        EXPECT_NE(FindClumpBoneTree(customers->FindClump(model.c_str())), nullptr) << model;
        EXPECT_EQ(customers->animationMap.count("anm_" + model.substr(4, 4) + "_slipup"), 1u)
            << model;
    }
    RpClump* figure = customers->FindClump(Mkdata_CustomerModel(0).c_str());
    ASSERT_NE(figure, nullptr);
    const RpBoneTree* boneTree = FindClumpBoneTree(figure);
    ASSERT_NE(boneTree, nullptr);
    std::vector<int32_t> ids;
    for (int32_t n = 0; n < boneTree->nodeCount; ++n) ids.push_back(boneTree->nodes[n].id);
    for (const int32_t id : {0, 2, 5, 10, 26, 30, 46, 7, 58, 27, 28, 48, 49, 11, 32})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    float top = 0.0f;
    for (const RpDrawable* part : CollectClumpAtomics(figure))
        for (int32_t v = 0; v < part->geometry->numVertices; ++v)
            top = std::max(top, part->geometry->shapeTargets[0].positions[v].y);
    EXPECT_FLOAT_EQ(top, mkdata::kMannequinHeight);

    for (const mkdata::MannequinAnim& anim : mkdata::MannequinAnims()) {
        const auto found = customers->animationMap.find("anm_cu01_" + anim.name);
        ASSERT_NE(found, customers->animationMap.end()) << anim.name;
        EXPECT_FLOAT_EQ(found->second->duration, anim.duration) << anim.name;
    }
    EXPECT_FLOAT_EQ(customers->animationMap.at("anm_cu01_order")->duration, 1.2f);
    // Keys at 0, 0.5 and 1 s; the feet are found by their ids.
    const RtKeyAnim* walk = customers->animationMap.at("anm_cu01_walk");
    const auto* keys = static_cast<const RtRotTransKey*>(walk->keys);
    const int32_t nodes = boneTree->nodeCount;
    for (const int32_t footId : mkdata::kMannequinFootBones) {
        const int32_t foot = int32_t(std::find(ids.begin(), ids.end(), footId) - ids.begin());
        const float slide = keys[foot].translation.z - keys[nodes + foot].translation.z;
        EXPECT_FLOAT_EQ(std::fabs(slide), mkdata::kMannequinStride) << foot;
        EXPECT_FLOAT_EQ(keys[2 * nodes + foot].translation.z, keys[foot].translation.z);
    }
    XmlNode* root = customers->companion.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->FindNode("Expressions", true), nullptr);
    customers->Release();
}

// A click in the shop picks a customer or a girl by a line through the
// world: their bodies collide through one leaf holding all their triangles.
TEST_F(ShopFilesTest, CustomersAndGirlsAreHitByALine) {
    for (const std::string& name : {std::string(kMkdataCustomersFile), Mkdata_GirlModelFile(0)}) {
        RWSfile* file = RWSfile::Load(name.c_str(), 0);
        ASSERT_NE(file, nullptr) << name;
        ASSERT_FALSE(file->clumps.empty()) << name;
        for (RpDrawable* body : CollectClumpAtomics(file->clumps[0])) {
            EXPECT_TRUE(body->object.flags & RP_DRAWABLE_COLLIDE) << name;
            const RpHitTree* hitTree = RpHitTree_OfGeom(body->geometry);
            ASSERT_NE(hitTree, nullptr) << name;
            EXPECT_EQ(hitTree->numTriangles, body->geometry->numTriangles) << name;
        }
        file->Release();
    }
}

// Each customer type's group, its body texture found through the drawable's
// frame name, its face's and fists' textures in the file's set; the last
// type has variants 2 and 3 (not 4), and the guide names the second with a
// filter of its own.
TEST_F(ShopFilesTest, TheCustomersFileHasAGroupAndBodyPerType) {
    RWSfile* customers = RWSfile::Load(kMkdataCustomersFile, 0);
    ASSERT_NE(customers, nullptr);
    ASSERT_EQ(customers->textureSets.size(), 1u);
    for (int type = 0; type < kMkdataCustomerCount; ++type) {
        const std::string model = Mkdata_CustomerModel(type);
        SCOPED_TRACE(model);
        RpClump* clump = customers->FindClump(model.c_str());
        ASSERT_NE(clump, nullptr);
        // The body, the head and the two fists.
        const std::vector<RpDrawable*> atomics = CollectClumpAtomics(clump);
        ASSERT_EQ(atomics.size(), 4u);
        const auto named = std::find_if(atomics.begin(), atomics.end(), [&](RpDrawable* atomic) {
            return GetXformName(atomic->object.xform) == model;
        });
        ASSERT_NE(named, atomics.end());
        const RwTex* body = (*named)->geometry->matList.materials[0]->texture;
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(std::string(body->name), Mkdata_CustomerTexture(type));
        for (const RpDrawable* atomic : atomics) {
            const RwTex* texture = atomic->geometry->matList.materials[0]->texture;
            ASSERT_NE(texture, nullptr);
            EXPECT_NE(RwTexSet_FindTex(customers->textureSets[0], texture->name), nullptr)
                << texture->name;
        }
    }
    // The city's five crowds are pictured from these models' idle and walk.
    for (const char* crowd : {"chr_cu08_mimi", "chr_cu01_youngman", "chr_cu06_blondgirl",
                              "chr_cu14_biker", "chr_cu10_jamiedude"}) {
        EXPECT_NE(customers->FindClump(crowd), nullptr) << crowd;
        const std::string prefix = "anm_" + std::string(crowd).substr(4, 4) + "_";
        EXPECT_EQ(customers->animationMap.count(prefix + "idle01"), 1u) << crowd;
        EXPECT_EQ(customers->animationMap.count(prefix + "walk"), 1u) << crowd;
    }
    customers->Release();
    EXPECT_EQ(Mkdata_CustomerModel(kMkdataCustomerCount - 1), "chr_cu08_mimi");
    const fs::path textures = fs::path(tree.root()) / "Customers/Textures";
    EXPECT_TRUE(fs::exists(textures / "tex_cu082.png"));
    EXPECT_TRUE(fs::exists(textures / "tex_cu083.png"));
    EXPECT_FALSE(fs::exists(textures / "tex_cu084.png"));

    XmlNode* scene = TextureStyleGuide::SelectScene(kMkdataCustomersFile);
    ASSERT_NE(scene, nullptr);
    std::map<std::string, std::string> filters;
    for (XmlNode* e = scene->GetFirstChildRaw(); e; e = e->GetNextSibling())
        filters[e->GetAttribute("name")] = e->GetAttribute("filter");
    EXPECT_EQ(filters["tex_cu08"], "4");
    EXPECT_EQ(filters["tex_cu082"], "2");
    EXPECT_EQ(filters.count("tex_cu083"), 0u);
}

TEST_F(ShopFilesTest, NineDirtPicturesAndTheSparkle) {
    const fs::path textures = fs::path(tree.root()) / "Shops/Textures";
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(fs::exists(textures / ("tx8_misc_dirt" + std::to_string(i) + ".png"))) << i;
    EXPECT_FALSE(fs::exists(textures / "tx8_misc_dirt9.png"));
    EXPECT_TRUE(fs::exists(textures / "tx8_misc_smoke1.png"));
    EXPECT_TRUE(fs::exists(textures / "tx8_prt_vomit1.png"));
}

// A nod bows the head's forward axis steeply down at its odd keys, and a
// fall ends with the spine by the floor: what a sick customer's pulses and a
// slipping customer's fall sound follow.
TEST_F(ShopFilesTest, TheFigureNodsAndFalls) {
    RWSfile* customers = RWSfile::Load(kMkdataCustomersFile, 0);
    ASSERT_NE(customers, nullptr);
    SceneModel model;
    ASSERT_TRUE(model.Init(customers->FindClump(Mkdata_CustomerModel(0).c_str())));
    ASSERT_TRUE(model.AddAnims({{"throwup", customers->animationMap.at("anm_cu01_throwup")},
                                {"slipup", customers->animationMap.at("anm_cu01_slipup")}}));
    const auto pose = [&](const char* name, float t) {
        model.ClearAnims();
        SceneModel::PlayRequest play;
        play.name = name;
        EXPECT_TRUE(model.PlayAnim(play));
        model.Update(t);
        model.UpdateBones();
    };
    for (const float t : {0.75f, 2.25f}) {
        pose("throwup", t);
        EXPECT_NEAR(-model.GetBoneMatrix(mkdata::kMannequinHeadBone)->at.y,
                    mkdata::kMannequinNodDown, 1e-3f)
            << t;
    }
    pose("throwup", 1.5f);
    EXPECT_LT(-model.GetBoneMatrix(mkdata::kMannequinHeadBone)->at.y, 0.1f);
    pose("slipup", 1.5f);
    EXPECT_NEAR(model.GetBoneMatrix(5)->pos.y, mkdata::kMannequinFallenSpine, 0.5f);
    model.Release();
    customers->Release();
}

// The henchman is the figure in a file of its own, idling and demanding
// under his prefix.
TEST_F(ShopFilesTest, TheHenchmanHasHisOwnFigure) {
    RWSfile* file = RWSfile::Load(kMkdataHenchmanFile, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->clumps.size(), 1u);
    EXPECT_NE(FindClumpBoneTree(file->clumps[0]), nullptr);
    EXPECT_EQ(file->animationMap.count("anm_hm01_idle01"), 1u);
    EXPECT_EQ(file->animationMap.count("anm_hm01_demand01"), 1u);
    file->Release();
}

// The saucer's hull is textured in a colour a picture can find.
TEST_F(ShopFilesTest, TheSaucerWearsItsOwnColour) {
    RWSfile* file = RWSfile::Load("MiniGames/Models/obj_mini_ufo.rws", 0);
    ASSERT_NE(file, nullptr);
    const std::vector<RpDrawable*> atomics = CollectClumpAtomics(file->clumps.at(0));
    ASSERT_EQ(atomics.size(), 1u);
    const RwTex* hull = atomics[0]->geometry->matList.materials[0]->texture;
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(std::string(hull->name), "tx8_mini_ufo");
    file->Release();
}

}  // namespace
}  // namespace shop_files_test

namespace shop_files_test {
namespace {

XmlNode* LoadTableRoot(XmlDocument* document, const std::string& dir, const char* file) {
    return document->Load((fs::path(dir) / file).string().c_str()) ? document->GetRoot() : nullptr;
}

// The staff table's model files are the figure with every bone and
// animation the staff read; 212..215 are chefs, and the second chef model's
// first material names "chef2"; the frame and material agree in characters
// 5-8; one member has an override texture, with its picture.
TEST_F(ShopFilesTest, EveryGeneralStaffModelIsTheFigureWithTheStaffsAnimations) {
    ASSERT_TRUE(Mkdata_WriteGameTables(tree.root()));
    XmlDocument table;
    XmlNode* root = LoadTableRoot(&table, tree.root(), "GeneralStaff/generalStaff.xml");
    ASSERT_NE(root, nullptr);
    int members = 0;
    int overrides = 0;
    bool chef2 = false;
    for (XmlNode* m = root->GetFirstChildRaw(); m; m = m->GetNextSibling(), ++members) {
        const int id = std::stoi(m->GetAttribute("id"));
        const std::string file = m->GetAttribute("rwsFileName");
        SCOPED_TRACE(file);
        EXPECT_EQ(file.find("chef") != std::string::npos, id >= 212) << id;
        if (m->GetAttributes().count("overridePath")) {
            ++overrides;
            EXPECT_TRUE(fs::exists(fs::path(tree.root()) / "GeneralStaff/Textures" /
                                   (m->GetAttribute("overridePath") + ".png")));
        }
        RWSfile* model = RWSfile::Load(file.c_str(), 0);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->clumps.size(), 1u);
        const RpBoneTree* bones = FindClumpBoneTree(model->clumps[0]);
        ASSERT_NE(bones, nullptr);
        std::vector<int32_t> ids;
        for (int32_t n = 0; n < bones->nodeCount; ++n) ids.push_back(bones->nodes[n].id);
        for (const int32_t bone : {10, 30, 26, 46, 7, 58, 27, 28, 48, 49, 11, 32})
            EXPECT_NE(std::find(ids.begin(), ids.end(), bone), ids.end()) << bone;
        std::map<std::string, float> lengths;
        for (const auto& [name, anim] : model->animationMap)
            lengths[name.substr(name.find('_', 4) + 1)] = anim->duration;
        for (const char* anim : {"idle01",
                                 "idle02",
                                 "idle03",
                                 "idleaction01",
                                 "idleaction02",
                                 "idlereaction01",
                                 "idlereaction02",
                                 "cleancounter",
                                 "greeting",
                                 "order",
                                 "na",
                                 "retrieveorder",
                                 "operatetill",
                                 "clean03",
                                 "cleanappliance",
                                 "cleanidle",
                                 "walk",
                                 "walkmop",
                                 "walkhasty",
                                 "cookfryer",
                                 "cookfryer01",
                                 "cookjuicer",
                                 "cookgrill",
                                 "cooksaladbar",
                                 "cooktoasterpress",
                                 "cookpizzaoven",
                                 "angry",
                                 "calm"})
            EXPECT_GT(lengths[anim], 0.0f) << anim;
        RpDrawable* body = CollectClumpAtomics(model->clumps[0]).at(0);
        const std::string material = GetMaterialName(body->geometry->matList.materials[0]);
        const std::string frame = GetXformName(body->object.xform);
        EXPECT_EQ(material.substr(4, 4), frame.substr(4, 4));
        chef2 = chef2 || material.find("chef2") != std::string::npos;
        model->Release();
    }
    EXPECT_EQ(members, kMkdataStaffCount);
    EXPECT_EQ(overrides, 1);
    EXPECT_TRUE(chef2);
}

// Each facility is named as its locator, so that the staff's stand locator
// ("zinnet" + the capitalised name) is the same from either; one kitchen
// appliance needs someone on grill duty.
TEST_F(ShopFilesTest, FacilitiesAreNamedAsTheirLocatorsAndOneKitchenOneNeedsTheGrill) {
    ASSERT_TRUE(Mkdata_WriteGameTables(tree.root()));
    XmlDocument table;
    XmlNode* root = LoadTableRoot(&table, tree.root(), "Facilities/facilities.xml");
    ASSERT_NE(root, nullptr);
    std::vector<int> cityKitchen;
    for (XmlNode* f = root->GetFirstChildRaw(); f; f = f->GetNextSibling()) {
        EXPECT_EQ(f->GetAttribute("name"), f->GetAttribute("locator"));
        if (f->GetAttribute("city") == "1" && f->GetAttribute("category") == "1")
            cityKitchen.push_back(std::stoi(f->GetAttribute("type")));
    }
    EXPECT_EQ(cityKitchen, (std::vector<int>{kMkdataCityKitchenFacility}));
}

}  // namespace
}  // namespace shop_files_test
