// The picture through WebGL 2 instead of a 2D canvas, for web_bench.mjs
// --presenter=webgl: the changed rectangle is uploaded into a texture with
// texSubImage2D (straight from the program's memory) and the texture drawn
// over the canvas. Installed before the page's own script runs.
window.orbiluxPresenter = function (canvas, width, height) {
  var gl = canvas.getContext('webgl2', { alpha: false, antialias: false, depth: false,
                                         preserveDrawingBuffer: true });
  function shader(type, source) {
    var s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    return s;
  }
  var program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER, '#version 300 es\n' +
      'in vec2 p; out vec2 uv;\n' +
      'void main() { uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0, 1); }'));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER, '#version 300 es\n' +
      'precision mediump float; uniform sampler2D t; in vec2 uv; out vec4 c;\n' +
      'void main() { c = texture(t, uv); }'));
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  var at = gl.getAttribLocation(program, 'p');
  gl.enableVertexAttribArray(at);
  gl.vertexAttribPointer(at, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, width, height);
  gl.pixelStorei(gl.UNPACK_ROW_LENGTH, width);
  gl.viewport(0, 0, width, height);
  return {
    put: function (memory, rgba, x, y, w, h) {
      var pixels = new Uint8Array(memory, rgba + 4 * (y * width + x), 4 * ((h - 1) * width + w));
      gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },
  };
};
