#version 440
// The source over a blurred copy of its own shape: a 7 × 7 Gaussian over taps `spread`
// texels apart, moved by `offset` (in texture coordinates), black at `strength`.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texel;
    vec2 offset;
    float spread;
    float strength;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 ink = texture(source, qt_TexCoord0);
    float shade = 0.0;
    float total = 0.0;
    for (int y = -3; y <= 3; ++y) {
        for (int x = -3; x <= 3; ++x) {
            float w = exp(-float(x * x + y * y) / 4.5);
            shade += texture(source, qt_TexCoord0 - offset + vec2(x, y) * texel * spread).a * w;
            total += w;
        }
    }
    float a = strength * shade / total;
    fragColor = (ink + vec4(0.0, 0.0, 0.0, a) * (1.0 - ink.a)) * qt_Opacity;
}
