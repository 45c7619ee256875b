-- Product codes read as numbers, and the lookups of a new product's checks
-- reaching their indexes (with sequential scans off, a plan without the index
-- means the statement's expression does not match it).

DO $$
DECLARE
    c record;
BEGIN
    FOR c IN SELECT * FROM (VALUES
            ('2001'::text, 2001::numeric),
            (' 0042 ',     42),
            ('2001-2',     NULL),   -- a stored code with letters does not fail the comparison
            ('12A',        NULL),
            ('',           NULL),
            (NULL,         NULL))
            AS t (entrada, esperado)
    LOOP
        ASSERT korva.codigo_como_numero(c.entrada) IS NOT DISTINCT FROM c.esperado,
            format('codigo_como_numero(%L) = %L, esperado %L',
                   c.entrada, korva.codigo_como_numero(c.entrada), c.esperado);
    END LOOP;
    -- 2001 and 2001-2 live side by side: only the numeric one matches 002001.
    ASSERT (SELECT array_agg(codigo_produto) FROM korva_ven.produto
             WHERE korva.codigo_como_numero(codigo_produto) = korva.codigo_como_numero('002001'))
           = ARRAY['2001']::varchar[];
END
$$;

SET enable_seqscan = off;

CREATE FUNCTION pg_temp.plano(p_sql text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    v_linha text;
    v_plano text := '';
BEGIN
    FOR v_linha IN EXECUTE 'EXPLAIN ' || p_sql LOOP
        v_plano := v_plano || v_linha || E'\n';
    END LOOP;
    RETURN v_plano;
END
$$;

DO $$
DECLARE
    c record;
BEGIN
    FOR c IN SELECT * FROM (VALUES
            ('SELECT 1 FROM korva_ven.produto p WHERE korva.codigo_como_numero(p.codigo_produto) = korva.codigo_como_numero(''12345'')',
             'ix_produto_codigo_numero'),
            ('SELECT 1 FROM korva_ven.produto WHERE codigo_barra = ''5901234123457'' AND codigo_produto <> ''12345''',
             'ix_produto_codigo_barra'),
            ('SELECT * FROM korva_mat.ean_homologado eh WHERE eh.faixa_produto_inicial <= 12345 AND eh.faixa_produto_final >= 12345',
             'ix_ean_homologado_faixa'))
            AS t (sql, indice)
    LOOP
        ASSERT position(c.indice IN pg_temp.plano(c.sql)) > 0,
            format('%s sem %s:%s%s', c.sql, c.indice, E'\n', pg_temp.plano(c.sql));
    END LOOP;
END
$$;
