// level-shot: pictures of level000 as the game draws them, and their comparison, to prove that a
// change to the renderer keeps the picture.
//
//   level-shot OUT.ppm [SUPERSAMPLE [POST [crowd]]]
//                                             level000 at 1280 x 720 after 30 steps of 1/60 s, with
//                                             super-sampling 0..2 (default 1) through the post
//                                             chain (POST 1, default) or the direct one (0); a list
//                                             such as 2,1 draws a frame at each value in turn and
//                                             takes the picture at the last; "crowd" adds 400
//                                             tiles and 100 skinned running figures in view
//   level-shot --compare A.ppm B.ppm [LIMIT]  per-channel differences of two pictures; exits 1
//                                             when one exceeds LIMIT (default 9: the paper grain
//                                             of the post chain moves a channel by at most 3.5 %;
//                                             the direct chain's by up to 12 %, a limit of 31)
//
// Run the first form under Xvfb from the build folder; bench/compare-shots runs both builds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/LevelRun.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

bool writePpm(const std::string& path, const Picture& picture) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    const bool ok = std::fwrite(picture.rgb.data(), 1, picture.rgb.size(), file) == picture.rgb.size();
    return std::fclose(file) == 0 && ok;
}

bool readPpm(const std::string& path, Picture& picture) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    int maximum = 0;
    bool ok = std::fscanf(file, "P6 %d %d %d", &picture.width, &picture.height, &maximum) == 3 &&
              maximum == 255 && picture.width > 0 && picture.height > 0 && picture.width <= 16384 &&
              picture.height <= 16384 && std::fgetc(file) != EOF;
    if (ok) {
        picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
        ok = std::fread(picture.rgb.data(), 1, picture.rgb.size(), file) == picture.rgb.size();
    }
    std::fclose(file);
    return ok;
}

int compare(const std::string& a, const std::string& b, int limit) {
    Picture first, second;
    if (!readPpm(a, first) || !readPpm(b, second)) {
        std::fprintf(stderr, "cannot read %s or %s\n", a.c_str(), b.c_str());
        return 2;
    }
    if (first.width != second.width || first.height != second.height) {
        std::printf("sizes differ: %dx%d against %dx%d\n", first.width, first.height, second.width,
                    second.height);
        return 1;
    }
    int largest = 0;
    long differing = 0, overLimit = 0;
    double sum = 0;
    const std::size_t pixels = first.rgb.size() / 3;
    for (std::size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(first.rgb[3 * p + c] - second.rgb[3 * p + c]);
            worst = std::max(worst, d);
            sum += d;
        }
        largest = std::max(largest, worst);
        if (worst > 0) ++differing;
        if (worst > limit) ++overLimit;
    }
    std::printf("%s vs %s: %ld of %zu pixels differ, largest channel difference %d, mean %.4f, %ld over %d\n",
                a.c_str(), b.c_str(), differing, pixels, largest, sum / (3.0 * pixels), overLimit, limit);
    return overLimit > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--compare") {
        if (args.size() < 3) return 2;
        return compare(args[1], args[2], args.size() > 3 ? std::atoi(args[3].c_str()) : 9);
    }
    if (args.empty()) {
        std::fprintf(stderr,
                     "usage: level-shot OUT.ppm [SUPERSAMPLE [POST [crowd]]] | --compare A B [LIMIT]\n");
        return 2;
    }
    std::vector<int> superSamples;
    for (const char* at = args.size() > 1 ? args[1].c_str() : "1"; *at;) {
        char* end = nullptr;
        superSamples.push_back(static_cast<int>(std::strtol(at, &end, 10)));
        if (end == at) return 2;
        at = *end == ',' ? end + 1 : end;
    }
    const int post = args.size() > 2 ? std::atoi(args[2].c_str()) : 1;
    Bench::LevelRun run(superSamples.front());
    if (!run.ok()) return 2;
    run.setPostProcessing(post);
    if (args.size() > 3 && args[3] == "crowd") {
        run.addUnitsInView("tiles/area1/ground", 400, -20.0f, nullptr);
        run.addUnitsInView("player", 100, 8.0f, "run");
    }
    // The first frame builds the shaders and the chain's targets; the picture comes after.
    for (int value : superSamples) {
        run.setSuperSample(value);
        run.frame();
    }
    Picture picture;
    picture.width = 1280;
    picture.height = 720;
    picture.rgb = run.readPicture();
    return writePpm(args[0], picture) ? 0 : 2;
}
