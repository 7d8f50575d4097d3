/*
 * Builds the table of named clips, each a function from seconds to a Pose, for the model writer to
 * sample. Looping movement comes from sines: gait() drives the walks and runs from a Gait's
 * numbers, while idle, cheer, crawl and others have formulas of their own. One-shot clips go
 * through keyed(), which eases between fixed poses, some of them a frame borrowed from a looping
 * clip so that the two join. Many pose functions start from a base pose and overwrite what
 * differs, so the later setter wins. Angles are in degrees, and hips is a shift from the rest
 * position.
 */
#include "clips.h"

#include <algorithm>
#include <cmath>

namespace modelgen {
namespace {

constexpr float kPi = 3.14159265358979f;
// These repeat the lower leg and foot offsets of the bone table in rig.cpp. Change both together,
// or legDrop() lowers the hips by the wrong amount and the feet leave the floor.
constexpr float kUpperLeg = 0.42f, kLowerLeg = 0.39f;
// How far the hips joint sits above the floor when the body lies flat.
constexpr float kLyingDrop = 0.95f - 0.13f;

float rad(float degrees) { return degrees * kPi / 180.0f; }
// Keeps one half of a sine wave and flattens the other to zero, so a limb can act in its own half
// of the cycle and rest in the other.
float positive(float v) { return std::max(v, 0.0f); }
// The curve has no slope at 0 or 1, so a movement starts and stops without a jerk: 0.25 gives
// about 0.156, 0.5 gives 0.5. The clamp holds the ends for input outside that range.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// How much a thigh swung forward and a knee bent lower the hips, with the
// shin hanging from the knee.
float legDrop(float thighForward, float knee) {
    // Each term is a segment's length less its upright height. The shin leans by the thigh's angle
    // less the knee's bend, so legDrop(40, 75) is 0.42 * (1 - cos 40) + 0.39 * (1 - cos 35), about
    // 0.098 + 0.071 = 0.169.
    return kUpperLeg * (1.0f - std::cos(rad(thighForward))) + kLowerLeg * (1.0f - std::cos(rad(thighForward - knee)));
}

// Readable setters in the figure's own terms (see the signs in rig.h).
void thigh(Pose& p, Bone b, float forward, float out = 0) {
    p.angles[b].x = -forward;
    // The sign flips with the side, so a positive out moves either leg away from the middle.
    // Omitting the argument sets the spread to zero; it does not keep the earlier one.
    p.angles[b].z = b == LeftUpperLeg ? out : -out;
}
void knee(Pose& p, Bone b, float bend) { p.angles[b].x = bend; }
void foot(Pose& p, Bone b, float toesDown) { p.angles[b].x = toesDown; }
void arm(Pose& p, Bone b, float forward, float out) {
    p.angles[b].x = -forward;
    p.angles[b].z = b == LeftUpperArm ? out : -out;
}
// Elbows fold the opposite way to knees, hence the minus that knee() lacks.
void elbow(Pose& p, Bone b, float bend) { p.angles[b].x = -bend; }
// Keeps a foot level with the floor under the thigh and shin above it.
void flatFoot(Pose& p, Bone footBone, float thighForward, float kneeBend, float share = 0.8f) {
    // Pitches add up along the leg, so the foot has to undo the sum: thigh 40 and knee 75 tilt the
    // shin by 35, and a foot of -35 levels it. A share of 0.8 undoes four fifths and leaves 7
    // degrees. A pitch on Hips is not counted.
    foot(p, footBone, share * (thighForward - kneeBend));
}

// Sets the arms alone. Poses built on it keep the slight spread and the 8 degree elbows unless
// they set their own.
Pose standing() {
    Pose p;
    arm(p, LeftUpperArm, 0, 5);
    arm(p, RightUpperArm, 0, 5);
    elbow(p, LeftLowerArm, 8);
    elbow(p, RightLowerArm, 8);
    return p;
}

// A gait: legs swing in opposite phase, each arm against its leg, the
// pelvis turns with the forward leg and the chest against it.
struct Gait {
    float period;
    float stride;     // thigh swing either way, degrees
    float thighBase;  // a crouched gait carries its thighs forward
    float kneeBase;   // the stance knee
    float kneeLift;   // extra bend of the swinging knee
    float armSwing;
    float armForward;  // the arms' carriage in front of the body
    float elbowBase;
    float elbowSwing;
    float bob;   // hips rise and fall, twice a stride
    float lean;  // torso forwards
    float turn;  // pelvis turn with the stride
};

// One sine drives everything, so the pose repeats after g.period seconds. With kWalk at t = 0 both
// thighs hang straight and the left knee is bent 5 + 40 = 45 as that leg swings through. A quarter
// period later the left thigh is 25 forward, the right 25 back, both knees are at 5, and the arms
// are 22 the other way round.
Pose gait(const Gait& g, float t) {
    Pose p = standing();
    const float phase = 2.0f * kPi * t / g.period;
    const float s = std::sin(phase), c = std::cos(phase);
    const float leftThigh = g.thighBase + g.stride * s, rightThigh = g.thighBase - g.stride * s;
    // The cosine is positive while the left thigh moves forward, so the knee lifts only in the
    // swing. In the other half cycle that leg carries the body and stays at kneeBase.
    const float leftKnee = g.kneeBase + g.kneeLift * positive(c), rightKnee = g.kneeBase + g.kneeLift * positive(-c);
    thigh(p, LeftUpperLeg, leftThigh, 2);
    thigh(p, RightUpperLeg, rightThigh, 2);
    knee(p, LeftLowerLeg, leftKnee);
    knee(p, RightLowerLeg, rightKnee);
    flatFoot(p, LeftFoot, leftThigh, leftKnee);
    flatFoot(p, RightFoot, rightThigh, rightKnee);

    const float leftArm = g.armForward - g.armSwing * s, rightArm = g.armForward + g.armSwing * s;
    arm(p, LeftUpperArm, leftArm, 6);
    arm(p, RightUpperArm, rightArm, 6);
    // The left arm is in front while s is negative, so each elbow bends further on its forward
    // swing and returns to elbowBase behind.
    elbow(p, LeftLowerArm, g.elbowBase + g.elbowSwing * positive(-s));
    elbow(p, RightLowerArm, g.elbowBase + g.elbowSwing * positive(s));

    p.angles[Hips].y = -g.turn * s;
    p.angles[Spine].x = g.lean * 0.5f;
    p.angles[Chest].x = g.lean * 0.5f;
    // The chest inherits the pelvis turn, so 1.6 first cancels it and leaves a net 0.6 of the turn
    // the other way.
    p.angles[Chest].y = 1.6f * g.turn * s;
    p.angles[Neck].x = -g.lean * 0.6f;  // eyes stay on the way ahead
    // The doubled phase lifts the hips as the legs pass and drops them at full stride, on both
    // steps. The constant part lowers a crouched gait: legDrop(50, 95) for kCrouch is about 0.264.
    p.hips.y = g.bob * std::cos(2.0f * phase) - legDrop(g.thighBase, g.kneeBase);
    return p;
}

// The closure holds its own copy of the Gait, so the clip does not depend on the caller's object
// staying alive.
std::function<Pose(float)> gaitClip(Gait g) {
    return [g](float t) { return gait(g, t); };
}

// Combat stance: feet apart, left foot ahead, knees soft, fists up.
Pose combatStance() {
    Pose p = standing();
    thigh(p, LeftUpperLeg, 14, 7);
    thigh(p, RightUpperLeg, -4, 7);
    knee(p, LeftLowerLeg, 18);
    knee(p, RightLowerLeg, 12);
    flatFoot(p, LeftFoot, 14, 18, 1.0f);
    flatFoot(p, RightFoot, -4, 12, 1.0f);
    arm(p, LeftUpperArm, 40, 12);
    arm(p, RightUpperArm, 30, 14);
    elbow(p, LeftLowerArm, 105);
    elbow(p, RightLowerArm, 115);
    p.angles[Chest].y = 8;
    p.angles[Spine].x = 4;
    // The hips follow the leading left leg, which lowers them by about 0.013.
    p.hips.y = -legDrop(14, 18);
    return p;
}

// Lying face down, arms along the ground ahead, head raised to look on.
Pose proneBase() {
    Pose p;
    p.angles[Hips].x = 88;
    // Pitching Hips tips the whole body about that joint, so the joint must also come down: 0.95 -
    // 0.82 leaves it 0.13 above the floor.
    p.hips = {0.0f, -kLyingDrop, 0.0f};
    p.angles[Neck].x = -25;
    p.angles[Head].x = -25;
    arm(p, LeftUpperArm, 150, 25);
    arm(p, RightUpperArm, 150, 25);
    elbow(p, LeftLowerArm, 40);
    elbow(p, RightLowerArm, 40);
    thigh(p, LeftUpperLeg, 5, 10);
    thigh(p, RightUpperLeg, 5, 10);
    knee(p, LeftLowerLeg, 15);
    knee(p, RightLowerLeg, 15);
    foot(p, LeftFoot, 40);
    foot(p, RightFoot, 40);
    return p;
}

// A one-shot clip through key poses, eased in and out between them.
struct KeyPose {
    float time;
    Pose pose;
};

// Holds the first pose before its time and the last pose after its own. The list must not be empty
// and its times must ascend. Two neighbouring keys with the same pose make a pause, as sprawled()
// does in Fall from 1.2 to 2.8.
std::function<Pose(float)> keyed(std::vector<KeyPose> keys) {
    return [keys = std::move(keys)](float t) {
        if (t <= keys.front().time) return keys.front().pose;
        for (size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].time) {
                // Earlier keys have already caught any t up to their own time, so t lies beyond
                // the previous key and the divisor is above zero. In Jump, t = 0.2 lies between
                // 0.15 and 0.35: f is 0.25, eased to about 0.156.
                const float f = (t - keys[i - 1].time) / (keys[i].time - keys[i - 1].time);
                return Pose::lerp(keys[i - 1].pose, keys[i].pose, smooth(f));
            }
        return keys.back().pose;
    };
}

Pose idle(float t) {
    Pose p = standing();
    // The 3.0 must equal the clip's duration in the table, or the loop jumps where it joins. The
    // other looping formulas below pair up with the table in the same way.
    const float phase = 2.0f * kPi * t / 3.0f;
    p.angles[Chest].x = 1.5f * std::sin(phase);
    // Despite the half phase this equals -2 * cos(phase), because a squared sine repeats twice as
    // often, so the neck still closes its loop after 3 seconds.
    p.angles[Neck].y = 4.0f * std::sin(phase * 0.5f) * std::sin(phase * 0.5f) - 2.0f;
    arm(p, LeftUpperArm, 2.0f * std::sin(phase), 5.0f + std::sin(phase));
    arm(p, RightUpperArm, -2.0f * std::sin(phase), 5.0f + std::sin(phase));
    thigh(p, LeftUpperLeg, 0, 3);
    thigh(p, RightUpperLeg, 0, 3);
    p.hips.y = -0.005f * (1.0f + std::sin(phase));
    return p;
}

// Neck and head turn together, up to 50 degrees to a side, while the head nods at double the rate.
// The chest sways about the stance's own 8 degrees, so feet and fists keep their guard.
Pose lookAround(float t) {
    Pose p = combatStance();
    const float phase = 2.0f * kPi * t / 3.0f;
    p.angles[Neck].y = 35.0f * std::sin(phase);
    p.angles[Head].y = 15.0f * std::sin(phase);
    p.angles[Head].x = 6.0f * std::sin(2.0f * phase);
    p.angles[Chest].y = 8.0f + 6.0f * std::sin(phase);
    return p;
}

Pose shoulderRoll(float t) {
    Pose p = combatStance();
    const float phase = 2.0f * kPi * t / 2.5f;
    arm(p, LeftUpperArm, 40.0f + 18.0f * std::cos(phase), 12.0f + 22.0f * positive(std::sin(phase)));
    // Adding kPi puts the right shoulder half a cycle behind the left, so one arm goes outwards
    // while the other stays at its resting spread.
    arm(p, RightUpperArm, 30.0f + 18.0f * std::cos(phase + kPi), 14.0f + 22.0f * positive(std::sin(phase + kPi)));
    p.angles[Chest].y = 8.0f + 10.0f * std::sin(phase);
    p.angles[Chest].z = 4.0f * std::cos(phase);
    p.angles[Neck].z = -5.0f * std::cos(phase);
    return p;
}

Pose cheer(float t) {
    Pose p = standing();
    const float phase = 2.0f * kPi * t / 1.2f;
    // Doubling the phase gives two hops in each 1.2 second loop.
    const float pump = std::sin(2.0f * phase);
    arm(p, LeftUpperArm, 15, 150.0f + 12.0f * pump);
    arm(p, RightUpperArm, 15, 150.0f + 12.0f * pump);
    elbow(p, LeftLowerArm, 25.0f - 20.0f * pump);
    elbow(p, RightLowerArm, 25.0f - 20.0f * pump);
    const float hop = positive(pump);
    // The knees straighten as the body rises. On the ground the bend is 25, the thigh 12.5 and the
    // foot -10; at the top the legs are straight and the toes point down 25.
    const float bend = 25.0f * (1.0f - hop);
    for (Bone side : {LeftUpperLeg, RightUpperLeg}) {
        // The lower leg and the foot follow the thigh in the bone list.
        thigh(p, side, bend * 0.5f, 4);
        knee(p, Bone(side + 1), bend);
        foot(p, Bone(side + 2), 25.0f * hop - bend * 0.4f);
    }
    // Moves from about 0.019 below rest, matching the bent legs, to 0.08 above it at the top of
    // the hop.
    p.hips.y = 0.08f * hop - legDrop(bend * 0.5f, bend);
    p.angles[Chest].x = -8;
    p.angles[Head].x = -15;
    return p;
}

// Arms and legs work crosswise: at s = 1 the left arm reaches to 170 with its elbow opened to 15,
// while the right thigh draws up to 40 and its knee bends to 75. Feet, head and hip height stay as
// proneBase() sets them.
Pose crawl(float t) {
    Pose p = proneBase();
    const float phase = 2.0f * kPi * t / 1.4f;
    const float s = std::sin(phase);
    arm(p, LeftUpperArm, 145.0f + 25.0f * s, 25);
    arm(p, RightUpperArm, 145.0f - 25.0f * s, 25);
    elbow(p, LeftLowerArm, 45.0f - 30.0f * s);
    elbow(p, RightLowerArm, 45.0f + 30.0f * s);
    thigh(p, LeftUpperLeg, 10.0f + 30.0f * positive(-s), 10.0f + 25.0f * positive(-s));
    thigh(p, RightUpperLeg, 10.0f + 30.0f * positive(s), 10.0f + 25.0f * positive(s));
    knee(p, LeftLowerLeg, 15.0f + 60.0f * positive(-s));
    knee(p, RightLowerLeg, 15.0f + 60.0f * positive(s));
    p.angles[Hips].y = 6.0f * s;
    p.angles[Chest].y = -8.0f * s;
    return p;
}

// Face down on the ground after a trip: arms flung ahead.
Pose sprawled() {
    Pose p = proneBase();
    // The fall carries the body forwards. The later keys of Fall bring z back through 0.45, 0.2
    // and 0.05 to zero, so the clip ends where it began.
    p.hips.z = 0.6f;
    arm(p, LeftUpperArm, 160, 35);
    arm(p, RightUpperArm, 160, 35);
    elbow(p, LeftLowerArm, 15);
    elbow(p, RightLowerArm, 15);
    p.angles[Neck].x = -15;
    p.angles[Head].x = -10;
    p.angles[Head].y = 30;
    return p;
}

// Halfway between lying and kneeling, with straight arms and the hips 0.33 above the floor. The
// hipsZ argument lets Fall and ProneToStand share the pose although their bodies lie at different
// distances from the origin.
Pose pushUp(float hipsZ) {
    Pose p = proneBase();
    p.angles[Hips].x = 65;
    p.hips = {0.0f, -0.62f, hipsZ};
    arm(p, LeftUpperArm, 80, 12);
    arm(p, RightUpperArm, 80, 12);
    elbow(p, LeftLowerArm, 0);
    elbow(p, RightLowerArm, 0);
    knee(p, LeftLowerLeg, 35);
    knee(p, RightLowerLeg, 35);
    p.angles[Neck].x = -20;
    p.angles[Head].x = -10;
    return p;
}

// The left foot is planted and the right knee is down. With the hips at 0.5 and the right thigh
// tilted back 20 in all, that knee joint comes out about 0.05 above the floor.
Pose kneeling(float hipsZ) {
    Pose p = standing();
    p.angles[Hips].x = 15;
    p.hips = {0.0f, -0.45f, hipsZ};
    p.angles[Spine].x = 15;
    thigh(p, LeftUpperLeg, 90, 5);
    knee(p, LeftLowerLeg, 95);
    foot(p, LeftFoot, -5);
    thigh(p, RightUpperLeg, -5, 5);
    knee(p, RightLowerLeg, 115);
    foot(p, RightFoot, 40);
    arm(p, LeftUpperArm, 25, 10);
    arm(p, RightUpperArm, 20, 10);
    return p;
}

Pose rising(float hipsZ) {
    Pose p = standing();
    p.angles[Hips].x = 5;
    p.hips = {0.0f, -0.12f, hipsZ};
    p.angles[Spine].x = 12;
    thigh(p, LeftUpperLeg, 40, 4);
    knee(p, LeftLowerLeg, 45);
    flatFoot(p, LeftFoot, 40, 45, 1.0f);
    thigh(p, RightUpperLeg, 0, 4);
    knee(p, RightLowerLeg, 30);
    flatFoot(p, RightFoot, 0, 30, 1.0f);
    arm(p, LeftUpperArm, 15, 8);
    arm(p, RightUpperArm, 10, 8);
    return p;
}

// Gaits: period, stride, thigh and knee carriage, knee lift, arm swing
// and carriage, elbows, bob, lean, pelvis turn.
const Gait kSneak{1.5f, 20, 25, 50, 30, 10, 25, 75, 10, 0.015f, 18, 5};

// The first frame of SneakWalk, used as both ends of Fall so that the clip leaves and rejoins that
// gait without a jump.
Pose sneakBase() { return gait(kSneak, 0.0f); }

Pose stumble() {
    Pose p = standing();
    p.angles[Spine].x = 20;
    p.angles[Chest].x = 15;
    p.angles[Neck].x = -15;
    arm(p, LeftUpperArm, 70, 35);
    arm(p, RightUpperArm, 55, 40);
    elbow(p, LeftLowerArm, 20);
    elbow(p, RightLowerArm, 30);
    thigh(p, LeftUpperLeg, 30, 4);
    knee(p, LeftLowerLeg, 20);
    thigh(p, RightUpperLeg, -30, 4);
    knee(p, RightLowerLeg, 45);
    foot(p, RightFoot, 30);
    // Starts the forward drift that falling() and sprawled() carry on to 0.4 and 0.6.
    p.hips = {0.0f, -0.1f, 0.15f};
    return p;
}

Pose falling() {
    Pose p = standing();
    // From here the whole body tips about the hips, on the way from upright in stumble() to 88 in
    // sprawled().
    p.angles[Hips].x = 55;
    p.hips = {0.0f, -0.4f, 0.4f};
    arm(p, LeftUpperArm, 120, 25);
    arm(p, RightUpperArm, 120, 25);
    elbow(p, LeftLowerArm, 20);
    elbow(p, RightLowerArm, 20);
    thigh(p, LeftUpperLeg, -5, 5);
    thigh(p, RightUpperLeg, -20, 5);
    knee(p, RightLowerLeg, 30);
    p.angles[Neck].x = -30;
    return p;
}

Pose crouchForJump() {
    Pose p = standing();
    thigh(p, LeftUpperLeg, 40, 3);
    thigh(p, RightUpperLeg, 40, 3);
    knee(p, LeftLowerLeg, 75);
    knee(p, RightLowerLeg, 75);
    flatFoot(p, LeftFoot, 40, 75, 1.0f);
    flatFoot(p, RightFoot, 40, 75, 1.0f);
    arm(p, LeftUpperArm, -40, 8);
    arm(p, RightUpperArm, -40, 8);
    p.angles[Spine].x = 20;
    p.angles[Chest].x = 10;
    p.angles[Neck].x = -20;
    // Both legs bend alike, so legDrop() fits either one and the feet stay on the floor, about
    // 0.169 nearer the hips.
    p.hips.y = -legDrop(40, 75);
    return p;
}

Pose takeOff() {
    Pose p = standing();
    thigh(p, LeftUpperLeg, 10, 3);
    thigh(p, RightUpperLeg, -8, 3);
    knee(p, RightLowerLeg, 10);
    foot(p, LeftFoot, 30);
    foot(p, RightFoot, 35);
    arm(p, LeftUpperArm, 150, 15);
    arm(p, RightUpperArm, 150, 15);
    elbow(p, LeftLowerArm, 15);
    elbow(p, RightLowerArm, 15);
    p.angles[Head].x = -10;
    p.hips.y = 0.15f;
    return p;
}

// The amount scales thighs and knees only. Jump ends on tuck(0.8), with the left thigh opened from
// 80 to 64 and the hips still 0.3 above rest.
Pose tuck(float amount) {
    Pose p = standing();
    thigh(p, LeftUpperLeg, 80 * amount, 6);
    thigh(p, RightUpperLeg, 70 * amount, 6);
    knee(p, LeftLowerLeg, 110 * amount);
    knee(p, RightLowerLeg, 100 * amount);
    foot(p, LeftFoot, 20);
    foot(p, RightFoot, 20);
    arm(p, LeftUpperArm, 60, 20);
    arm(p, RightUpperArm, 60, 20);
    elbow(p, LeftLowerArm, 60);
    elbow(p, RightLowerArm, 60);
    p.angles[Spine].x = 15;
    p.angles[Neck].x = -10;
    p.hips.y = 0.3f;
    return p;
}

Pose struck() {
    Pose p = standing();
    p.angles[Spine].x = -15;
    p.angles[Chest].x = -12;
    p.angles[Head].x = -25;
    arm(p, LeftUpperArm, 30, 45);
    arm(p, RightUpperArm, 20, 50);
    elbow(p, LeftLowerArm, 30);
    elbow(p, RightLowerArm, 20);
    thigh(p, LeftUpperLeg, 15, 5);
    thigh(p, RightUpperLeg, 15, 5);
    knee(p, LeftLowerLeg, 30);
    knee(p, RightLowerLeg, 30);
    p.hips = {0.0f, -0.08f, -0.05f};
    return p;
}

Pose collapsing() {
    Pose p = standing();
    // The backward counterpart of falling(): the pitch is negative and z moves behind the start,
    // leading to -88 and -0.6 in lyingDead().
    p.angles[Hips].x = -35;
    p.hips = {0.0f, -0.45f, -0.2f};
    thigh(p, LeftUpperLeg, 75, 8);
    thigh(p, RightUpperLeg, 60, 8);
    knee(p, LeftLowerLeg, 100);
    knee(p, RightLowerLeg, 85);
    arm(p, LeftUpperArm, 40, 55);
    arm(p, RightUpperArm, 30, 60);
    elbow(p, LeftLowerArm, 30);
    elbow(p, RightLowerArm, 40);
    p.angles[Head].x = -20;
    return p;
}

// Flat on the back, arms out, head fallen aside.
Pose lyingDead() {
    Pose p = standing();
    p.angles[Hips].x = -88;
    p.hips = {0.0f, -kLyingDrop, -0.6f};
    thigh(p, LeftUpperLeg, 8, 10);
    thigh(p, RightUpperLeg, 14, 6);
    knee(p, LeftLowerLeg, 10);
    knee(p, RightLowerLeg, 22);
    foot(p, LeftFoot, 25);
    foot(p, RightFoot, 20);
    arm(p, LeftUpperArm, 10, 70);
    arm(p, RightUpperArm, 25, 60);
    elbow(p, LeftLowerArm, 25);
    elbow(p, RightLowerArm, 40);
    p.angles[Head].y = 35;
    return p;
}

}  // namespace

// The table is built once, on the first call, and later calls return the same object. The gaits
// stand before it because its entries read their periods and copy them.
const std::vector<ClipSpec>& clips() {
    // The values follow the field order of Gait, so a new field must be added to each of these
    // rows and to kSneak in the same place.
    static const Gait kWalk{1.1f, 25, 0, 5, 40, 22, 0, 10, 20, 0.025f, 2, 5};
    static const Gait kPatrolWalk{1.2f, 22, 0, 5, 35, 12, 5, 14, 10, 0.02f, 3, 4};
    static const Gait kRun{0.7f, 42, 8, 25, 75, 45, 10, 80, 15, 0.05f, 10, 8};
    static const Gait kSprint{0.56f, 52, 10, 30, 95, 60, 15, 88, 10, 0.06f, 16, 9};
    static const Gait kCrouch{1.2f, 18, 50, 95, 25, 10, 25, 45, 10, 0.015f, 32, 4};

    // Taking a gait's period as the duration makes the loop exactly one cycle. Each count of
    // samples must be at least 2. Key poses between samples are only approximated in the output;
    // Jump's step of 0.9 / 18 = 0.05 lands on all of its keys. Death holds its last pose from 1.3,
    // and Dead repeats that pose.
    static const std::vector<ClipSpec> table = {
        {"HumanoidIdle", 3.0f, true, 31, idle},
        {"HumanoidWalk", kWalk.period, true, 21, gaitClip(kWalk)},
        {"Walk", kPatrolWalk.period, true, 21, gaitClip(kPatrolWalk)},
        {"HumanoidRun", kRun.period, true, 17, gaitClip(kRun)},
        {"Sprint", kSprint.period, true, 17, gaitClip(kSprint)},
        {"SneakWalk", kSneak.period, true, 21, gaitClip(kSneak)},
        {"CrouchWalk", kCrouch.period, true, 21, gaitClip(kCrouch)},
        {"Idle_Combat_Neck0", 3.0f, true, 31, lookAround},
        {"Idle_Combat_Shoulders", 2.5f, true, 26, shoulderRoll},
        {"Cheer", 1.2f, true, 25, cheer},
        {"ProneForward", 1.4f, true, 21, crawl},
        // Trips on the way, lies a moment, and is back on its feet for the
        // route by the time the fall is over.
        {"Fall", 5.33f, false, 41,
         keyed({{0.0f, sneakBase()},
                {0.35f, stumble()},
                {0.8f, falling()},
                {1.2f, sprawled()},
                {2.8f, sprawled()},
                {3.6f, pushUp(0.45f)},
                {4.3f, kneeling(0.2f)},
                {5.0f, rising(0.05f)},
                {5.33f, sneakBase()}})},
        {"ProneToStand", 4.16f, false, 33,
         keyed({{0.0f, proneBase()},
                {1.0f, pushUp(-0.1f)},
                {2.0f, kneeling(-0.2f)},
                {3.2f, rising(-0.1f)},
                {4.16f, idle(0.0f)}})},
        {"Jump", 0.9f, false, 19,
         keyed({{0.0f, gait(kSprint, 0.0f)},
                {0.15f, crouchForJump()},
                {0.35f, takeOff()},
                {0.55f, tuck(1.0f)},
                {0.9f, tuck(0.8f)}})},
        {"Death", 1.6f, false, 25,
         keyed({{0.0f, standing()}, {0.3f, struck()}, {0.8f, collapsing()}, {1.3f, lyingDead()}, {1.6f, lyingDead()}})},
        {"Dead", 1.0f, true, 2, [](float) { return lyingDead(); }},
    };
    return table;
}

}  // namespace modelgen
