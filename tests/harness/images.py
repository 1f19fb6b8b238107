"""Pictures as 8-bit RGB rows: PNG files and screens, read with PIL."""

try:
    from PIL import Image, ImageFilter, ImageGrab
except ModuleNotFoundError as missing:
    # A case asks for PIL (needs.require) before it makes a picture, and says where it
    # is missing; without this its other cases could not even start.
    if missing.name != "PIL":
        raise


class Picture:
    """An 8-bit RGB picture: its width, height and pixels, row after row."""

    def __init__(self, image):
        image = image.convert("RGB")
        self.width, self.height = image.size
        self.pixels = image.tobytes()
        self.image = image

    @classmethod
    def read(cls, path):
        """A picture file (PNG) as RGB."""
        with Image.open(path) as image:
            return cls(image)

    @classmethod
    def of_rows(cls, width, height, pixels):
        return cls(Image.frombytes("RGB", (width, height), pixels))

    @classmethod
    def grab(cls, display_name):
        """The root window of an X display, as the X server holds it."""
        return cls(ImageGrab.grab(xdisplay=display_name))

    def least_around(self):
        """Each pixel's channels as their least over the 3 x 3 pixels around it, the
        edges repeated outward."""
        return Picture(self.image.filter(ImageFilter.MinFilter(3)))

    def greatest_around(self):
        """The same with the greatest."""
        return Picture(self.image.filter(ImageFilter.MaxFilter(3)))

    def row(self, y, x=0, width=None):
        width = self.width - x if width is None else width
        start = (y * self.width + x) * 3
        return self.pixels[start:start + width * 3]

    def area(self, x, y, width, height):
        """The bytes of a rectangle, row after row."""
        return b"".join(self.row(y + row, x, width) for row in range(height))
