"""The GIF's and the MP4's timelines: a refresh per frame, and each tone holding the
frame before it as the demo holds it."""

import os
import tempfile
import unittest

from harness import media


class Timelines(unittest.TestCase):
    # The demo's first tones: 200 Hz in frame 36, 600 Hz in 41, 50 ms each.
    HELD = {36: 50, 41: 50}

    def test_tones_are_read_per_frame_and_summed(self):
        with tempfile.TemporaryDirectory() as recording:
            with open(os.path.join(recording, "tones.csv"), "w") as file:
                file.write("frame,hz,ms\n36,200,50\n41,600,50\n41,200,50\n")
            self.assertEqual(media.held_ms(recording), {36: 50, 41: 100})

    def test_gif_pictures_hold_for_the_tones_of_the_frames_they_stand_for(self):
        timeline = media.gif_timeline(self.HELD, 60, 3)
        self.assertEqual([frame for frame, _ in timeline], list(range(1, 61, 3)))
        # Three refreshes are 5 hundredths; the pictures of frames 34 and 40 stand for
        # 35 to 37 and 41 to 43, and a tone in one of those holds them 5 more.
        delays = {frame: delay for frame, delay in timeline}
        self.assertEqual({frame for frame, delay in delays.items() if delay != 5}, {34, 40})
        self.assertEqual((delays[34], delays[40]), (10, 10))

    def test_gif_delays_round_to_the_nearest_hundredth(self):
        # One refresh is 1.67 hundredths; two 3.33; with a 50 ms tone, 6.67.
        self.assertEqual(media.gif_timeline({}, 2, 1), [(1, 2), (2, 2)])
        self.assertEqual(media.gif_timeline({}, 2, 2), [(1, 3)])
        self.assertEqual(media.gif_timeline({2: 50}, 2, 1), [(1, 7), (2, 2)])

    def test_mp4_frames_last_a_refresh_and_the_tones_after_them(self):
        timeline = dict(media.mp4_timeline(self.HELD, 60))
        self.assertEqual(len(timeline), 60)
        self.assertAlmostEqual(timeline[35], 1 / 60 + 0.05)
        self.assertAlmostEqual(timeline[40], 1 / 60 + 0.05)
        self.assertAlmostEqual(timeline[36], 1 / 60)
        self.assertAlmostEqual(sum(timeline.values()), 1 + 0.1)

    def test_the_concat_list_names_the_last_frame_again_and_escapes_quotes(self):
        text = media.concat_list("/it's", [(1, 0.5), (2, 0.25)])
        self.assertEqual(text, "file '/it'\\''s/frame-00001.png'\nduration 0.500000\n"
                               "file '/it'\\''s/frame-00002.png'\nduration 0.250000\n"
                               "file '/it'\\''s/frame-00002.png'\n")


if __name__ == "__main__":
    unittest.main()
