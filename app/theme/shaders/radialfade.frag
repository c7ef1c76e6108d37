#version 440
// The source, whole at the centre and fading to nothing towards its edges: opaque out to
// `inner`, transparent from `outer` on (both as distance from the centre, 0.5 = the side's
// midpoint), linear between.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float inner;
    float outer;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    float t = length(qt_TexCoord0 - vec2(0.5));
    float keep = 1.0 - clamp((t - inner) / (outer - inner), 0.0, 1.0);
    fragColor = texture(source, qt_TexCoord0) * (keep * qt_Opacity);
}
