// The page's own presenter (putImageData of the changed rectangle) on an
// ordinary, synchronized 2D canvas, for web_bench.mjs --presenter=2dsync.
window.orbiluxPresenter = function (canvas, width, height) {
  var context = canvas.getContext('2d', { alpha: false });
  var picture = null;
  return {
    put: function (memory, rgba, x, y, w, h) {
      if (picture === null) {
        picture = new ImageData(new Uint8ClampedArray(memory, rgba, width * height * 4), width,
                                height);
      }
      context.putImageData(picture, 0, 0, x, y, w, h);
    },
  };
};
