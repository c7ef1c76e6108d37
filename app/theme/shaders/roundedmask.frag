#version 440
// The source cut to a rounded rectangle of its own size, with a one-pixel soft edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float radius;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 half_ = 0.5 * size;
    float r = min(radius, min(half_.x, half_.y));
    vec2 q = abs(qt_TexCoord0 * size - half_) - (half_ - vec2(r));
    float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float keep = clamp(0.5 - outside, 0.0, 1.0);
    fragColor = texture(source, qt_TexCoord0) * (keep * qt_Opacity);
}
