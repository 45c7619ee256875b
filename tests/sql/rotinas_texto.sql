-- Text routines: digits of a text, tax-id formatting, GS1 check digits.

DO $$
DECLARE
    c record;
BEGIN
    -- so_numero: NULL when nothing is left (an empty text is NULL in the suite).
    FOR c IN SELECT * FROM (VALUES
            ('7891-000.315/50'::text, '789100031550'::text),
            ('abc',                   NULL),
            ('',                      NULL),
            (NULL,                    NULL),
            ('  0 0 7 ',              '007'),
            ('NCM 0201.30.00',        '02013000'),
            ('١٢٣x9',                 '9'))           -- only ASCII digits count
            AS t (entrada, esperado)
    LOOP
        ASSERT korva.so_numero(c.entrada) IS NOT DISTINCT FROM c.esperado,
            format('so_numero(%L) = %L, esperado %L', c.entrada, korva.so_numero(c.entrada), c.esperado);
    END LOOP;

    FOR c IN SELECT * FROM (VALUES
            ('47381265000140'::text,   '47.381.265/0001-40'::text),
            ('08194537000141',         '08.194.537/0001-41'),   -- leading zero kept
            ('28461739582',            '284.617.395-82'),
            ('47.381.265/0001-40',     '47.381.265/0001-40'),  -- already formatted: as given
            ('4738126500014',          '4738126500014'),       -- 13 digits: as given
            ('473812650001400',        '473812650001400'),     -- 15 digits: as given
            ('4738126500014X',         '4738126500014X'),
            ('',                       ''),
            (NULL,                     NULL))
            AS t (entrada, esperado)
    LOOP
        ASSERT korva.formata_cnpj(c.entrada) IS NOT DISTINCT FROM c.esperado,
            format('formata_cnpj(%L) = %L, esperado %L', c.entrada, korva.formata_cnpj(c.entrada), c.esperado);
    END LOOP;

    -- Real codes: base without its check digit, and the digit printed on the code.
    -- The type arrives as an integer, as the module binds it.
    FOR c IN SELECT * FROM (VALUES
            (13, '789100031550'::text,  '7'::text),  -- GTIN-13 7891000315507
            (13, '590123412345',        '7'),        -- GTIN-13 5901234123457
            (13, '400638133393',        '1'),        -- GTIN-13 4006381333931
            (13, '978030640615',        '7'),        -- ISBN 978-0-306-40615-7
            (8,  '9638507',             '4'),        -- GTIN-8 96385074
            (12, '03600029145',         '2'),        -- GTIN-12 036000291452
            (14, '1001234567890',       '2'),        -- GTIN-14 10012345678902
            (13, '400638133390',        '0'),        -- sum a multiple of 10
            (13, '0',                   '0'),        -- other lengths weighted the same way
            (13, '5',                   '5'),
            (13, ' 789100031550 ',      '7'),        -- surrounding blanks ignored
            (13, '78910003155A',        NULL),
            (13, '7891-00031550',       NULL),
            (13, '',                    NULL),
            (13, NULL,                  NULL))
            AS t (tipo, base, esperado)
    LOOP
        ASSERT korva.gera_digito_barcode(c.tipo, c.base) IS NOT DISTINCT FROM c.esperado,
            format('gera_digito_barcode(%s, %L) = %L, esperado %L',
                   c.tipo, c.base, korva.gera_digito_barcode(c.tipo, c.base), c.esperado);
    END LOOP;
END
$$;

